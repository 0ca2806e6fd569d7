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

/** The most room reserved at once; a longer text grows the buffer as it is written. */
const MOST_RESERVED = 1 << 28;

/**
 * Room for the whole text at once: growing would copy everything written so far. Some systems count
 * reserved memory against their limit even while it is not written, hence the cap.
 */
function expectedBytes(data: GPXFileType): number {
    let points = 0;
    for (const track of data.trk ?? []) for (const segment of track.trkseg ?? []) points += segment.trkpt?.length ?? 0;
    return Math.min((1 << 16) + points * POINT_BYTES, MOST_RESERVED);
}

/**
 * Writes the document's parts in order. An element is opened before its content is known; one whose content
 * turns out empty is taken back, or closed on itself when it has attributes, so nothing empty is written.
 * It reads only the fields that a document and its plain form share, so a document is written as it stands.
 */
class GPXWriter {
    readonly sink: TextSink;
    private lastTime: string | undefined;
    /** For each open element: where its start tag begins and where it ends. */
    private readonly marks: number[] = [];

    constructor(
        private readonly omitted: Omitted,
        expectedBytes: number,
    ) {
        this.sink = new TextSink(expectedBytes);
    }

    open(depth: number, name: string, attributes = ''): void {
        this.marks.push(this.sink.length);
        this.sink.write(indents[depth]);
        this.sink.write('<');
        this.sink.write(name);
        this.sink.write(attributes);
        this.sink.write('>\n');
        this.marks.push(this.sink.length);
    }

    /** Closes the innermost open element, which has this depth, name and attributes. */
    close(depth: number, name: string, attributes = ''): void {
        const sink = this.sink;
        const contentStart = this.marks.pop()!;
        const start = this.marks.pop()!;
        if (sink.length > contentStart) {
            sink.write(indents[depth]);
            sink.write('</');
            sink.write(name);
            sink.write('>\n');
            return;
        }
        sink.length = start;
        if (attributes === '') return;
        sink.write(indents[depth]);
        sink.write('<');
        sink.write(name);
        sink.write(attributes);
        sink.write('/>\n');
    }

    /** An element holding `content` (markup already escaped) on one line. */
    private line(depth: number, name: string, content: string): void {
        const sink = this.sink;
        sink.write(indents[depth]);
        sink.write('<');
        sink.write(name);
        sink.write('>');
        sink.write(content);
        sink.write('</');
        sink.write(name);
        sink.write('>\n');
    }

    text(depth: number, name: string, value: string | undefined): void {
        if (value !== undefined && value !== '') this.line(depth, name, escape(value));
    }

    /** A decimal needs no escaping. */
    number(depth: number, name: string, value: number | undefined): void {
        if (value !== undefined && Number.isFinite(value)) this.line(depth, name, decimalText(value));
    }

    /** An invalid time is written as the last valid one before it, or not at all. */
    time(depth: number, time: Date | undefined): void {
        if (!time || this.omitted.time) return;
        if (!Number.isNaN(time.getTime())) this.lastTime = timeText(time);
        this.text(depth, 'time', this.lastTime);
    }

    links(depth: number, link: LinkType | LinkType[] | undefined): void {
        if (Array.isArray(link)) {
            for (const item of link) this.links(depth, item);
            return;
        }
        if (!link) return;
        const href = attributesText([['href', link.attributes?.href]]);
        this.open(depth, 'link', href);
        this.text(depth + 1, 'text', link.text);
        this.text(depth + 1, 'type', link.type);
        this.close(depth, 'link', href);
    }

    metadata(metadata: MetadataType | undefined): void {
        if (!metadata) return;
        this.open(1, 'metadata');
        this.text(2, 'name', metadata.name);
        this.text(2, 'desc', metadata.desc);
        const author = metadata.author;
        if (author) {
            this.open(2, 'author');
            this.text(3, 'name', author.name);
            this.links(3, author.link);
            this.close(2, 'author');
        }
        this.links(2, metadata.link);
        this.time(2, metadata.time);
        this.close(1, 'metadata');
    }

    waypoint(waypoint: WaypointType): void {
        const position = coordinates(waypoint);
        this.open(1, 'wpt', position);
        this.number(2, 'ele', waypoint.ele);
        this.time(2, waypoint.time);
        this.text(2, 'name', waypoint.name);
        this.text(2, 'cmt', waypoint.cmt);
        this.text(2, 'desc', waypoint.desc);
        this.links(2, waypoint.link);
        this.text(2, 'sym', waypoint.sym);
        this.text(2, 'type', waypoint.type);
        this.close(1, 'wpt', position);
    }

    pointExtensions(extensions: TrackPointExtensions): void {
        const omitted = this.omitted;
        const sensors = extensions['gpxtpx:TrackPointExtension'];
        const power = extensions['gpxpx:PowerExtension'];
        this.open(4, 'extensions');
        if (sensors) {
            this.open(5, 'gpxtpx:TrackPointExtension');
            if (!omitted.atemp) this.number(6, 'gpxtpx:atemp', sensors['gpxtpx:atemp']);
            if (!omitted.hr) this.number(6, 'gpxtpx:hr', sensors['gpxtpx:hr']);
            if (!omitted.cad) this.number(6, 'gpxtpx:cad', sensors['gpxtpx:cad']);
            const tags = sensors['gpxtpx:Extensions'];
            if (tags && !omitted.extensions) {
                this.open(6, 'gpxtpx:Extensions');
                for (const name in tags) this.text(7, name, tags[name]);
                this.close(6, 'gpxtpx:Extensions');
            }
            this.close(5, 'gpxtpx:TrackPointExtension');
        }
        if (power && !omitted.power) {
            this.open(5, 'gpxpx:PowerExtension');
            this.number(6, 'gpxpx:PowerInWatts', power['gpxpx:PowerInWatts']);
            this.close(5, 'gpxpx:PowerExtension');
        }
        this.close(4, 'extensions');
    }

    trackPoint(point: TrackPointType): void {
        const position = coordinates(point);
        this.open(3, 'trkpt', position);
        this.number(4, 'ele', point.ele);
        this.time(4, point.time);
        if (point.extensions) this.pointExtensions(point.extensions);
        this.close(3, 'trkpt', position);
    }

    /** `name` stands in for the track's own name. */
    track(track: TrackType, name: string | undefined): void {
        this.open(1, 'trk');
        this.text(2, 'name', name);
        this.text(2, 'cmt', track.cmt);
        this.text(2, 'desc', track.desc);
        this.text(2, 'src', track.src);
        this.links(2, track.link);
        this.text(2, 'type', track.type);
        const line = track.extensions?.['gpx_style:line'];
        if (line) {
            this.open(2, 'extensions');
            this.open(3, 'gpx_style:line');
            this.text(4, 'gpx_style:color', line['gpx_style:color']);
            this.number(4, 'gpx_style:opacity', line['gpx_style:opacity']);
            this.number(4, 'gpx_style:width', line['gpx_style:width']);
            this.close(3, 'gpx_style:line');
            this.close(2, 'extensions');
        }
        for (const segment of track.trkseg ?? []) {
            this.open(2, 'trkseg');
            for (const point of segment.trkpt ?? []) this.trackPoint(point);
            this.close(2, 'trkseg');
        }
        this.close(1, 'trk');
    }
}

/** The position's attributes; a decimal needs no escaping. */
function coordinates({ attributes: { lat, lon } }: TrackPointType | WaypointType): string {
    return (
        (Number.isFinite(lat) ? ` lat="${decimalText(lat)}"` : '') +
        (Number.isFinite(lon) ? ` lon="${decimalText(lon)}"` : '')
    );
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

function writeDocument(data: GPXFileType, exclude: readonly ExcludeKey[]): TextSink {
    const writer = new GPXWriter(omitted(exclude), expectedBytes(data));
    writer.sink.write('<?xml version="1.0" encoding="UTF-8"?>\n');
    const attributes = attributesText(rootAttributes(data.attributes));
    writer.open(0, 'gpx', attributes);
    writer.metadata(data.metadata);
    for (const waypoint of data.wpt ?? []) writer.waypoint(waypoint);
    const tracks = data.trk ?? [];
    // A single unnamed track takes the document's name.
    const unnamed = tracks.length === 1 && !tracks[0].name;
    for (const track of tracks) writer.track(track, unnamed ? data.metadata?.name : track.name);
    writer.close(0, 'gpx', attributes);
    return writer.sink;
}

/**
 * Writes plain document data as GPX 1.1 with the supported extensions, leaving out everything empty and the
 * kinds of data `exclude` names.
 */
export function writeGPX(data: GPXFileType, exclude: readonly ExcludeKey[] = []): string {
    return writeDocument(data, exclude).text();
}

/** What `writeGPX` writes, as its UTF-8 bytes: a long text is neither decoded nor encoded again to be saved. */
export function writeGPXBytes(data: GPXFileType, exclude: readonly ExcludeKey[] = []): Uint8Array<ArrayBuffer> {
    return writeDocument(data, exclude).written();
}

/**
 * Writes the document as GPX 1.1 with the supported extensions, leaving out everything empty: what its plain
 * form (`toGPXFileType(exclude)`) writes, without making that copy of every point.
 */
export function buildGPX(file: GPXFile, exclude: readonly ExcludeKey[] = []): string {
    return writeDocument(file, exclude).text();
}
