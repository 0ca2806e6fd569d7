import { XMLParser, XMLValidator, type EntityDecoderOptions } from 'fast-xml-parser';
import { GPXFile } from './file';
import type {
    AuthorType,
    Coordinates,
    GPXFileType,
    LinkType,
    MetadataType,
    PowerExtension,
    RoutePointExtensions,
    RoutePointType,
    RouteType,
    TrackExtensions,
    TrackHeaderType,
    TrackPointExtension,
    TrackPointExtensions,
    TrackPointType,
    TrackSegmentType,
    TrackType,
    WaypointType,
} from './types';
import { lenientNumber, readTime } from './xml-values';

/** Local names of the supported extension elements, whatever prefix a file binds to their namespaces. */
const canonicalNames: Record<string, string> = {
    RoutePointExtension: 'gpxx:RoutePointExtension',
    rpt: 'gpxx:rpt',
    TrackPointExtension: 'gpxtpx:TrackPointExtension',
    PowerExtension: 'gpxpx:PowerExtension',
    atemp: 'gpxtpx:atemp',
    hr: 'gpxtpx:hr',
    cad: 'gpxtpx:cad',
    Extensions: 'gpxtpx:Extensions',
    PowerInWatts: 'gpxpx:PowerInWatts',
    power: 'gpxpx:PowerExtension',
    line: 'gpx_style:line',
    color: 'gpx_style:color',
    opacity: 'gpx_style:opacity',
    width: 'gpx_style:width',
};

const listElements = new Set(['trk', 'trkseg', 'trkpt', 'wpt', 'rte', 'rtept', 'gpxx:rpt']);

const predefinedEntities: Record<string, string> = { lt: '<', gt: '>', amp: '&', apos: "'", quot: '"' };

function isCharacter(code: number): boolean {
    return (
        code === 0x9 ||
        code === 0xa ||
        code === 0xd ||
        (code >= 0x20 && code <= 0xd7ff) ||
        (code >= 0xe000 && code <= 0xfffd) ||
        (code >= 0x10000 && code <= 0x10ffff)
    );
}

/**
 * Decodes the predefined entities and character references. Entities declared in the document type are
 * never expanded, so a file cannot make the reader build huge texts; their references stay as written.
 */
const entityDecoder: EntityDecoderOptions = {
    setExternalEntities() {},
    addInputEntities() {},
    reset() {},
    setXmlVersion() {},
    decode(text: string): string {
        if (!text.includes('&')) return text;
        return text.replace(/&(?:#x([0-9a-fA-F]{1,6})|#([0-9]{1,7})|(lt|gt|amp|apos|quot));/g, (reference, hex, decimal, name) => {
            if (name) return predefinedEntities[name];
            const code = hex ? parseInt(hex, 16) : Number(decimal);
            return isCharacter(code) ? String.fromCodePoint(code) : reference;
        });
    },
};

const parser = new XMLParser({
    ignoreAttributes: false,
    attributeNamePrefix: '',
    attributesGroupName: 'attributes',
    removeNSPrefix: true,
    parseTagValue: false,
    parseAttributeValue: false,
    trimValues: true,
    ignoreDeclaration: true,
    ignorePiTags: true,
    entityDecoder,
    transformTagName: (name) => canonicalNames[name] ?? name,
    isArray: (name) => listElements.has(name),
    jPath: false,
});

/** One node of the parser's output: text, a record of children (and `attributes`), or a list of either. */
type Raw = unknown;
type RawRecord = Record<string, Raw>;

/** A repeated single-valued element keeps its first occurrence. */
function first(value: Raw): Raw {
    return Array.isArray(value) ? value[0] : value;
}

function listOf(value: Raw): Raw[] {
    if (value === undefined) return [];
    return Array.isArray(value) ? value : [value];
}

function recordOf(value: Raw): RawRecord {
    const node = first(value);
    return node !== null && typeof node === 'object' ? (node as RawRecord) : {};
}

function text(value: Raw): string | undefined {
    const node = first(value);
    if (typeof node === 'string') return node;
    if (node !== null && typeof node === 'object') {
        const inner = (node as RawRecord)['#text'];
        return typeof inner === 'string' ? inner : undefined;
    }
    return undefined;
}

function number(value: Raw): number | undefined {
    const content = text(value);
    return content === undefined ? undefined : lenientNumber(content);
}

function time(value: Raw): Date | undefined {
    const content = text(value);
    return content === undefined ? undefined : readTime(content);
}

function attributesOf(value: Raw): Record<string, string> {
    const attributes: Record<string, string> = {};
    for (const [name, content] of Object.entries(recordOf(recordOf(value).attributes))) {
        if (typeof content === 'string') attributes[name] = content.trim();
    }
    return attributes;
}

/** Coordinates of an element, or none when lat or lon is missing or not finite. */
function coordinates(value: Raw): Coordinates | undefined {
    const { lat, lon } = attributesOf(value);
    if (lat === undefined || lon === undefined) return undefined;
    const position = { lat: lenientNumber(lat), lon: lenientNumber(lon) };
    return Number.isFinite(position.lat) && Number.isFinite(position.lon) ? position : undefined;
}

/** Everything but the listed keys, as read. */
function otherContent(node: RawRecord, known: readonly string[]): RawRecord {
    const rest: RawRecord = {};
    for (const [key, value] of Object.entries(node)) if (!known.includes(key)) rest[key] = value;
    return rest;
}

function readLink(value: Raw): LinkType | undefined {
    const node = recordOf(value);
    const href = attributesOf(node).href;
    if (!href) return undefined;
    return { attributes: { href }, text: text(node.text), type: text(node.type) };
}

/** A repeated link stays a list. */
function readLinks(value: Raw): LinkType | LinkType[] | undefined {
    if (!Array.isArray(value)) return readLink(value);
    const links = value.map(readLink).filter((link) => link !== undefined);
    return links.length > 1 ? links : links[0];
}

function readAuthor(value: Raw): AuthorType | undefined {
    const node = first(value);
    if (node === null || typeof node !== 'object') return undefined;
    const author = node as RawRecord;
    const name = text(author.name);
    const link = readLink(author.link);
    return name || link ? { name, link } : undefined;
}

function readMetadata(value: Raw): MetadataType {
    const node = recordOf(value);
    return {
        ...otherContent(node, ['name', 'desc', 'author', 'link', 'time']),
        name: text(node.name),
        desc: text(node.desc),
        author: readAuthor(node.author),
        link: readLink(node.link),
        time: time(node.time),
    };
}

function readWaypoint(value: Raw): WaypointType | undefined {
    const attributes = coordinates(value);
    if (!attributes) return undefined;
    const node = recordOf(value);
    return {
        attributes,
        ele: number(node.ele),
        time: time(node.time),
        name: text(node.name),
        cmt: text(node.cmt),
        desc: text(node.desc),
        link: readLinks(node.link),
        sym: text(node.sym),
        type: text(node.type),
    };
}

function readSensors(value: Raw): TrackPointExtension {
    const node = recordOf(value);
    const sensors: TrackPointExtension = {
        ...otherContent(node, ['gpxtpx:atemp', 'gpxtpx:hr', 'gpxtpx:cad', 'gpxtpx:Extensions']),
        'gpxtpx:atemp': number(node['gpxtpx:atemp']),
        'gpxtpx:hr': number(node['gpxtpx:hr']),
        'gpxtpx:cad': number(node['gpxtpx:cad']),
    };
    if (node['gpxtpx:Extensions'] !== undefined) {
        const tags: Record<string, string> = {};
        for (const [key, tag] of Object.entries(recordOf(node['gpxtpx:Extensions']))) {
            const content = text(tag);
            if (key !== 'attributes' && content !== undefined) tags[key] = content;
        }
        sensors['gpxtpx:Extensions'] = tags;
    }
    return sensors;
}

/** The Garmin power extension, or a bare power element holding the number. */
function readPower(value: Raw): PowerExtension {
    const node = first(value);
    if (typeof node === 'string') return { 'gpxpx:PowerInWatts': lenientNumber(node) };
    return { 'gpxpx:PowerInWatts': number(recordOf(node)['gpxpx:PowerInWatts']) };
}

function readPointExtensions(value: Raw): TrackPointExtensions | undefined {
    if (value === undefined) return undefined;
    const node = recordOf(value);
    const extensions: TrackPointExtensions = otherContent(node, ['gpxtpx:TrackPointExtension', 'gpxpx:PowerExtension']);
    if (node['gpxtpx:TrackPointExtension'] !== undefined) {
        extensions['gpxtpx:TrackPointExtension'] = readSensors(node['gpxtpx:TrackPointExtension']);
    }
    if (node['gpxpx:PowerExtension'] !== undefined) extensions['gpxpx:PowerExtension'] = readPower(node['gpxpx:PowerExtension']);
    return extensions;
}

function readTrackPoint(value: Raw): TrackPointType | undefined {
    const attributes = coordinates(value);
    if (!attributes) return undefined;
    const node = recordOf(value);
    return { attributes, ele: number(node.ele), time: time(node.time), extensions: readPointExtensions(node.extensions) };
}

function readTrackExtensions(value: Raw): TrackExtensions | undefined {
    if (value === undefined) return undefined;
    const node = recordOf(value);
    const extensions: TrackExtensions = otherContent(node, ['gpx_style:line']);
    if (node['gpx_style:line'] !== undefined) {
        const line = recordOf(node['gpx_style:line']);
        extensions['gpx_style:line'] = {
            'gpx_style:color': text(line['gpx_style:color']),
            'gpx_style:opacity': number(line['gpx_style:opacity']),
            'gpx_style:width': number(line['gpx_style:width']),
        };
    }
    return extensions;
}

function present<T>(items: (T | undefined)[]): T[] {
    return items.filter((item) => item !== undefined);
}

function readSegment(value: Raw): TrackSegmentType {
    return { trkpt: present(listOf(recordOf(value).trkpt).map(readTrackPoint)) };
}

function readTrackHeader(node: RawRecord): TrackHeaderType {
    return {
        name: text(node.name),
        cmt: text(node.cmt),
        desc: text(node.desc),
        src: text(node.src),
        link: readLinks(node.link),
        type: text(node.type),
        extensions: readTrackExtensions(node.extensions),
    };
}

function readTrack(value: Raw): TrackType {
    // An empty track element counts as a new track: one empty segment.
    if (typeof value === 'string') return { trkseg: [{}] };
    const node = recordOf(value);
    return { ...readTrackHeader(node), trkseg: listOf(node.trkseg).map(readSegment) };
}

function readRoutePoint(value: Raw): RoutePointType | undefined {
    const waypoint = readWaypoint(value);
    if (!waypoint) return undefined;
    const extensions = recordOf(value).extensions;
    if (extensions === undefined) return waypoint;
    const node = recordOf(extensions);
    const routing: RoutePointExtensions = otherContent(node, ['gpxx:RoutePointExtension']);
    if (node['gpxx:RoutePointExtension'] !== undefined) {
        const route = recordOf(node['gpxx:RoutePointExtension']);
        routing['gpxx:RoutePointExtension'] = {
            ...otherContent(route, ['gpxx:rpt']),
            'gpxx:rpt': present(listOf(route['gpxx:rpt']).map(coordinates)).map((attributes) => ({ attributes })),
        };
    }
    return { ...waypoint, extensions: routing };
}

function readRoute(value: Raw): RouteType {
    const node = recordOf(value);
    return {
        ...readTrackHeader(node),
        rtept: node.rtept === undefined ? undefined : present(listOf(node.rtept).map(readRoutePoint)),
    };
}

/** Reads the text of a GPX file (1.1 or 1.0). Throws when it holds no gpx element or is not well formed. */
export function parseGPX(gpxText: string): GPXFile {
    const text = gpxText.replace(/^\uFEFF/, '');
    // The parser itself accepts unclosed and mismatched elements, so a truncated file would load silently.
    const check = XMLValidator.validate(text);
    if (check !== true) throw new Error(`Not well-formed XML (line ${check.err.line}): ${check.err.msg}`);
    const document = parser.parse(text) as RawRecord;
    if (!('gpx' in document)) throw new Error('Not a GPX file: no gpx element at the top');
    const root = recordOf(document.gpx);
    const data: GPXFileType = {
        attributes: attributesOf(root),
        metadata: readMetadata(root.metadata),
        wpt: present(listOf(root.wpt).map(readWaypoint)),
        trk: listOf(root.trk).map(readTrack),
        rte: listOf(root.rte).map(readRoute),
    };
    return new GPXFile(data);
}
