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
import { TextSink } from './text-sink';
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

type Attributes = [name: string, value: string | undefined][];

const indents = Array.from({ length: 16 }, (_, depth) => '  '.repeat(depth));

function attributesText(attributes: Attributes): string {
    let text = '';
    for (const [name, value] of attributes)
        if (value !== undefined && value !== '') text += ` ${name}="${escape(value)}"`;
    return text;
}

/**
 * An element around its content lines; nothing when the content is empty, or the element closed on itself
 * when it has attributes. So nothing empty is written.
 */
function element(depth: number, name: string, content: string, attributes = ''): string {
    const indent = indents[depth];
    if (content !== '') return `${indent}<${name}${attributes}>\n${content}${indent}</${name}>\n`;
    return attributes === '' ? '' : `${indent}<${name}${attributes}/>\n`;
}

/** An element holding text on one line; nothing for absent or empty text. */
function text(depth: number, name: string, value: string | undefined): string {
    if (value === undefined || value === '') return '';
    return `${indents[depth]}<${name}>${escape(value)}</${name}>\n`;
}

/** An element holding a number (which needs no escaping); nothing for an absent or infinite one. */
function number(depth: number, name: string, value: number | undefined): string {
    if (value === undefined || !Number.isFinite(value)) return '';
    return `${indents[depth]}<${name}>${decimalText(value)}</${name}>\n`;
}

function links(depth: number, link: LinkType | LinkType[] | undefined): string {
    if (Array.isArray(link)) return link.map((item) => links(depth, item)).join('');
    if (!link) return '';
    const href = attributesText([['href', link.attributes?.href]]);
    return element(depth, 'link', text(depth + 1, 'text', link.text) + text(depth + 1, 'type', link.type), href);
}

/** The position's attributes; a decimal needs no escaping. */
function coordinates({ attributes: { lat, lon } }: TrackPointType | WaypointType): string {
    return (Number.isFinite(lat) ? ` lat="${decimalText(lat)}"` : '') + (Number.isFinite(lon) ? ` lon="${decimalText(lon)}"` : '');
}

/** What the written document leaves out: one flag per `ExcludeKey`. */
type Omitted = Readonly<Record<ExcludeKey, boolean>>;

function omitted(exclude: readonly ExcludeKey[]): Omitted {
    return {
        time: exclude.includes('time'),
        atemp: exclude.includes('atemp'),
        hr: exclude.includes('hr'),
        cad: exclude.includes('cad'),
        power: exclude.includes('power'),
        extensions: exclude.includes('extensions'),
    };
}

/** About the most text a track point takes (with every reading and a few way tags). */
const POINT_BYTES = 512;

/** Room for the whole text at once: growing would copy everything written so far. */
function expectedBytes(data: GPXFileType): number {
    let points = 0;
    for (const track of data.trk ?? []) for (const segment of track.trkseg ?? []) points += segment.trkpt?.length ?? 0;
    return (1 << 16) + points * POINT_BYTES;
}

/**
 * Writes the document in order. The small parts are built as strings, a track point as one string; the
 * elements that hold the points are opened before their content is known, and one whose content turns out
 * empty is taken back (or closed on itself when it has attributes), so nothing empty is written. The times
 * rely on the parts being written in document order.
 */
class GPXWriter {
    private readonly sink: TextSink;
    private lastTime: string | undefined;
    /** For each open element: where its start tag begins and where it ends. */
    private readonly marks: number[] = [];

    constructor(
        private readonly omitted: Omitted,
        expectedBytes: number,
    ) {
        this.sink = new TextSink(expectedBytes);
    }

    private open(depth: number, name: string, attributes = ''): void {
        this.marks.push(this.sink.length);
        this.sink.write(`${indents[depth]}<${name}${attributes}>\n`);
        this.marks.push(this.sink.length);
    }

    /** Closes the innermost open element, which has this depth, name and attributes. */
    private close(depth: number, name: string, attributes = ''): void {
        const contentStart = this.marks.pop()!;
        const start = this.marks.pop()!;
        if (this.sink.length > contentStart) {
            this.sink.write(`${indents[depth]}</${name}>\n`);
            return;
        }
        this.sink.length = start;
        this.sink.write(element(depth, name, '', attributes));
    }

    /** An invalid time is written as the last valid one before it, or not at all. */
    private time(depth: number, time: Date | undefined): string {
        if (!time || this.omitted.time) return '';
        if (!Number.isNaN(time.getTime())) this.lastTime = timeText(time);
        return text(depth, 'time', this.lastTime);
    }

    private metadata(metadata: MetadataType | undefined): string {
        if (!metadata) return '';
        const author = metadata.author;
        return element(
            1,
            'metadata',
            text(2, 'name', metadata.name) +
                text(2, 'desc', metadata.desc) +
                (author ? element(2, 'author', text(3, 'name', author.name) + links(3, author.link)) : '') +
                links(2, metadata.link) +
                this.time(2, metadata.time),
        );
    }

    private waypoint(waypoint: WaypointType): string {
        return element(
            1,
            'wpt',
            number(2, 'ele', waypoint.ele) +
                this.time(2, waypoint.time) +
                text(2, 'name', waypoint.name) +
                text(2, 'cmt', waypoint.cmt) +
                text(2, 'desc', waypoint.desc) +
                links(2, waypoint.link) +
                text(2, 'sym', waypoint.sym) +
                text(2, 'type', waypoint.type),
            coordinates(waypoint),
        );
    }

    private pointExtensions(extensions: TrackPointExtensions): string {
        const omitted = this.omitted;
        const sensors = extensions['gpxtpx:TrackPointExtension'];
        const power = extensions['gpxpx:PowerExtension'];
        let readings = '';
        if (sensors) {
            if (!omitted.atemp) readings += number(6, 'gpxtpx:atemp', sensors['gpxtpx:atemp']);
            if (!omitted.hr) readings += number(6, 'gpxtpx:hr', sensors['gpxtpx:hr']);
            if (!omitted.cad) readings += number(6, 'gpxtpx:cad', sensors['gpxtpx:cad']);
            const tags = sensors['gpxtpx:Extensions'];
            if (tags && !omitted.extensions) {
                let lines = '';
                for (const name in tags) lines += text(7, name, tags[name]);
                readings += element(6, 'gpxtpx:Extensions', lines);
            }
        }
        let content = element(5, 'gpxtpx:TrackPointExtension', readings);
        if (power && !omitted.power) {
            content += element(5, 'gpxpx:PowerExtension', number(6, 'gpxpx:PowerInWatts', power['gpxpx:PowerInWatts']));
        }
        return element(4, 'extensions', content);
    }

    private trackPoint(point: TrackPointType): string {
        return element(
            3,
            'trkpt',
            number(4, 'ele', point.ele) +
                this.time(4, point.time) +
                (point.extensions ? this.pointExtensions(point.extensions) : ''),
            coordinates(point),
        );
    }

    /** `name` stands in for the track's own name. */
    private track(track: TrackType, name: string | undefined): void {
        const line = track.extensions?.['gpx_style:line'];
        this.open(1, 'trk');
        this.sink.write(
            text(2, 'name', name) +
                text(2, 'cmt', track.cmt) +
                text(2, 'desc', track.desc) +
                text(2, 'src', track.src) +
                links(2, track.link) +
                text(2, 'type', track.type),
        );
        if (line) {
            const style =
                text(4, 'gpx_style:color', line['gpx_style:color']) +
                number(4, 'gpx_style:opacity', line['gpx_style:opacity']) +
                number(4, 'gpx_style:width', line['gpx_style:width']);
            this.sink.write(element(2, 'extensions', element(3, 'gpx_style:line', style)));
        }
        for (const segment of track.trkseg ?? []) {
            this.open(2, 'trkseg');
            for (const point of segment.trkpt ?? []) this.sink.write(this.trackPoint(point));
            this.close(2, 'trkseg');
        }
        this.close(1, 'trk');
    }

    document(data: GPXFileType): string {
        const tracks = data.trk ?? [];
        this.sink.write('<?xml version="1.0" encoding="UTF-8"?>\n');
        const attributes = attributesText(rootAttributes(data.attributes));
        this.open(0, 'gpx', attributes);
        this.sink.write(this.metadata(data.metadata));
        for (const waypoint of data.wpt ?? []) this.sink.write(this.waypoint(waypoint));
        // A single unnamed track takes the document's name.
        const unnamed = tracks.length === 1 && !tracks[0].name;
        for (const track of tracks) this.track(track, unnamed ? data.metadata?.name : track.name);
        this.close(0, 'gpx', attributes);
        return this.sink.text();
    }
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
    return new GPXWriter(omitted([]), expectedBytes(data)).document(data);
}

/**
 * Writes the document as GPX 1.1 with the supported extensions, leaving out everything empty. It is written
 * from the document itself, which holds the same fields as its plain form (`toGPXFileType`), without a copy.
 */
export function buildGPX(file: GPXFile, exclude: readonly ExcludeKey[] = []): string {
    return new GPXWriter(omitted(exclude), expectedBytes(file)).document(file);
}
