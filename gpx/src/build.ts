import type { GPXFile } from './file';
import { gpxSettings } from './settings';
import type {
    ExcludeKey,
    GPXFileType,
    LinkType,
    MetadataType,
    TrackPointExtensions,
    TrackPointType,
    TrackType,
    WaypointType,
} from './types';
import { decimalText, timeText } from './xml-values';

const GPX = 'http://www.topografix.com/GPX/1/1';
const XSI = 'http://www.w3.org/2001/XMLSchema-instance';
const GPXX = 'http://www.garmin.com/xmlschemas/GpxExtensions/v3';
const GPXTPX = 'http://www.garmin.com/xmlschemas/TrackPointExtension/v1';
const GPXPX = 'http://www.garmin.com/xmlschemas/PowerExtension/v1';
const GPX_STYLE = 'http://www.topografix.com/GPX/gpx_style/0/2';

const schemaLocation = [
    [GPX, 'http://www.topografix.com/GPX/1/1/gpx.xsd'],
    [GPXX, 'http://www8.garmin.com/xmlschemas/GpxExtensionsv3.xsd'],
    [GPXTPX, 'http://www8.garmin.com/xmlschemas/TrackPointExtensionv1.xsd'],
    [GPXPX, 'http://www8.garmin.com/xmlschemas/PowerExtensionv1.xsd'],
    [GPX_STYLE, 'http://www.topografix.com/GPX/gpx_style/0/2/gpx_style.xsd'],
]
    .flat()
    .join(' ');

const markup = /[&<>'"]/;
const markupAll = /[&<>'"]/g;
const escapes: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', "'": '&apos;', '"': '&quot;' };

function escape(text: string): string {
    return markup.test(text) ? text.replace(markupAll, (character) => escapes[character]) : text;
}

function numberText(value: number | undefined): string | undefined {
    return value !== undefined && Number.isFinite(value) ? decimalText(value) : undefined;
}

type Attributes = [name: string, value: string | undefined][];

const indents = Array.from({ length: 16 }, (_, depth) => '  '.repeat(depth));

function attributesText(attributes: Attributes): string {
    let text = '';
    for (const [name, value] of attributes)
        if (value !== undefined && value !== '') text += ` ${name}="${escape(value)}"`;
    return text;
}

/** An element around its content; nothing when both are empty, closed on itself when only attributes are. */
function element(depth: number, name: string, content: string, attributes = ''): string {
    if (content !== '') return `${indents[depth]}<${name}${attributes}>\n${content}${indents[depth]}</${name}>\n`;
    return attributes !== '' ? `${indents[depth]}<${name}${attributes}/>\n` : '';
}

function text(depth: number, name: string, value: string | undefined): string {
    return value !== undefined && value !== '' ? `${indents[depth]}<${name}>${escape(value)}</${name}>\n` : '';
}

function number(depth: number, name: string, value: number | undefined): string {
    return text(depth, name, numberText(value));
}

function links(depth: number, link: LinkType | LinkType[] | undefined): string {
    if (Array.isArray(link)) return link.map((item) => links(depth, item)).join('');
    if (!link) return '';
    const content = text(depth + 1, 'text', link.text) + text(depth + 1, 'type', link.type);
    return element(depth, 'link', content, attributesText([['href', link.attributes?.href]]));
}

function pointExtensions(extensions: TrackPointExtensions): string {
    const sensors = extensions['gpxtpx:TrackPointExtension'];
    const power = extensions['gpxpx:PowerExtension'];
    let content = '';
    if (sensors) {
        const tags = sensors['gpxtpx:Extensions'];
        let free = '';
        if (tags) for (const name in tags) free += text(7, name, tags[name]);
        const readings =
            number(6, 'gpxtpx:atemp', sensors['gpxtpx:atemp']) +
            number(6, 'gpxtpx:hr', sensors['gpxtpx:hr']) +
            number(6, 'gpxtpx:cad', sensors['gpxtpx:cad']) +
            element(6, 'gpxtpx:Extensions', free);
        content += element(5, 'gpxtpx:TrackPointExtension', readings);
    }
    if (power) {
        content += element(5, 'gpxpx:PowerExtension', number(6, 'gpxpx:PowerInWatts', power['gpxpx:PowerInWatts']));
    }
    return element(4, 'extensions', content);
}

/** Writes the document's parts in order; an invalid time becomes the last valid one written before it. */
class GPXWriter {
    private lastTime: string | undefined;

    time(depth: number, time: Date | undefined): string {
        if (time === undefined) return '';
        if (!Number.isNaN(time.getTime())) this.lastTime = timeText(time);
        return text(depth, 'time', this.lastTime);
    }

    metadata(metadata: MetadataType | undefined): string {
        if (!metadata) return '';
        const author = metadata.author;
        const content =
            text(2, 'name', metadata.name) +
            text(2, 'desc', metadata.desc) +
            (author ? element(2, 'author', text(3, 'name', author.name) + links(3, author.link)) : '') +
            links(2, metadata.link) +
            this.time(2, metadata.time);
        return element(1, 'metadata', content);
    }

    waypoint(waypoint: WaypointType): string {
        const content =
            number(2, 'ele', waypoint.ele) +
            this.time(2, waypoint.time) +
            text(2, 'name', waypoint.name) +
            text(2, 'cmt', waypoint.cmt) +
            text(2, 'desc', waypoint.desc) +
            links(2, waypoint.link) +
            text(2, 'sym', waypoint.sym) +
            text(2, 'type', waypoint.type);
        return element(1, 'wpt', content, coordinates(waypoint));
    }

    trackPoint(point: TrackPointType): string {
        const content =
            number(4, 'ele', point.ele) +
            this.time(4, point.time) +
            (point.extensions ? pointExtensions(point.extensions) : '');
        return element(3, 'trkpt', content, coordinates(point));
    }

    track(track: TrackType): string {
        const line = track.extensions?.['gpx_style:line'];
        const style = line
            ? element(
                  2,
                  'extensions',
                  element(
                      3,
                      'gpx_style:line',
                      text(4, 'gpx_style:color', line['gpx_style:color']) +
                          number(4, 'gpx_style:opacity', line['gpx_style:opacity']) +
                          number(4, 'gpx_style:width', line['gpx_style:width']),
                  ),
              )
            : '';
        let segments = '';
        for (const segment of track.trkseg ?? []) {
            // Joined once: appending 100,000 pieces one by one builds a deep rope that costs more to flatten.
            const points = (segment.trkpt ?? []).map((point) => this.trackPoint(point)).join('');
            segments += element(2, 'trkseg', points);
        }
        const content =
            text(2, 'name', track.name) +
            text(2, 'cmt', track.cmt) +
            text(2, 'desc', track.desc) +
            text(2, 'src', track.src) +
            links(2, track.link) +
            text(2, 'type', track.type) +
            style +
            segments;
        return element(1, 'trk', content);
    }
}

function coordinates(point: TrackPointType | WaypointType): string {
    return attributesText([
        ['lat', numberText(point.attributes.lat)],
        ['lon', numberText(point.attributes.lon)],
    ]);
}

/** The file's own root attributes, then ours; a build without a site address writes no address. */
function rootAttributes(read: Record<string, string> | undefined): Attributes {
    const attributes = new Map<string, string>();
    for (const [name, value] of Object.entries(read ?? {})) if (name !== 'schemaLocation') attributes.set(name, value);
    if (!attributes.has('creator')) attributes.set('creator', gpxSettings().siteUrl || gpxSettings().siteName);
    attributes.set('version', '1.1');
    attributes.set('xmlns', GPX);
    attributes.set('xmlns:xsi', XSI);
    attributes.set('xsi:schemaLocation', schemaLocation);
    attributes.set('xmlns:gpxtpx', GPXTPX);
    attributes.set('xmlns:gpxx', GPXX);
    attributes.set('xmlns:gpxpx', GPXPX);
    attributes.set('xmlns:gpx_style', GPX_STYLE);
    return [...attributes];
}

/** Writes plain document data as GPX 1.1 with the supported extensions, leaving out everything empty. */
export function writeGPX(data: GPXFileType): string {
    const tracks = data.trk ?? [];
    const named = tracks.length === 1 && !tracks[0].name ? [{ ...tracks[0], name: data.metadata?.name }] : tracks;
    const writer = new GPXWriter();
    let content = writer.metadata(data.metadata);
    for (const waypoint of data.wpt ?? []) content += writer.waypoint(waypoint);
    for (const track of named) content += writer.track(track);
    return `<?xml version="1.0" encoding="UTF-8"?>\n${element(0, 'gpx', content, attributesText(rootAttributes(data.attributes)))}`;
}

/** Writes the document as GPX 1.1 with the supported extensions, leaving out everything empty. */
export function buildGPX(file: GPXFile, exclude: readonly ExcludeKey[] = []): string {
    return writeGPX(file.toGPXFileType(exclude));
}
