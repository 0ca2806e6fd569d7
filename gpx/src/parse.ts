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
import { pointRecords, trackPoints, type TrackPointCollector } from './point-collector';
import { child, children, readGPXElements, type ReadingRules, type XmlElement } from './xml-elements';
import { TrackPointShortcut } from './track-point-shortcut';
import { readColor, readElevation, lenientNumber, readPosition, readTime } from './xml-values';

/** Content the model keeps without using it, in the plain form of text, records and lists. */
type Kept = string | { [name: string]: Kept } | Kept[];

/** A leaf without attributes is its text; anything else a record of attributes, text and children. */
function keptValue(element: XmlElement): Kept {
    if (element.children.length === 0 && element.attributes.size === 0) return element.text;
    const record: { [name: string]: Kept } = {};
    if (element.attributes.size > 0) record.attributes = Object.fromEntries(element.attributes);
    if (element.text !== '') record['#text'] = element.text;
    Object.assign(record, keptContent(element, []));
    return record;
}

/** Every child element except the known ones, by name; a repeated one as a list. */
function keptContent(element: XmlElement, known: readonly string[]): { [name: string]: Kept } {
    const content = new Map<string, Kept>();
    for (const item of element.children) {
        if (known.includes(item.name)) continue;
        const value = keptValue(item);
        const before = content.get(item.name);
        if (before === undefined) content.set(item.name, value);
        else if (Array.isArray(before)) before.push(value);
        else content.set(item.name, [before, value]);
    }
    return Object.fromEntries(content);
}

/** Text of a child element: undefined when absent or when it holds only elements. */
function textOf(element: XmlElement | undefined): string | undefined {
    if (!element) return undefined;
    return element.children.length === 0 || element.text !== '' ? element.text : undefined;
}

function childText(element: XmlElement, name: string): string | undefined {
    return textOf(child(element, name));
}

function childNumber(element: XmlElement, name: string): number | undefined {
    const content = childText(element, name);
    return content === undefined ? undefined : lenientNumber(content);
}

function childElevation(element: XmlElement): number | undefined {
    const content = childText(element, 'ele');
    return content === undefined ? undefined : readElevation(content);
}

function childTime(element: XmlElement): Date | undefined {
    const content = childText(element, 'time');
    return content === undefined ? undefined : readTime(content);
}

/** Coordinates of an element, or none when lat or lon is missing, unreadable or out of range. */
function coordinates(element: XmlElement): Coordinates | undefined {
    return readPosition(element.attributes.get('lat'), element.attributes.get('lon'));
}

function readLink(element: XmlElement | undefined): LinkType | undefined {
    const href = element?.attributes.get('href');
    if (!element || !href) return undefined;
    return { attributes: { href }, text: childText(element, 'text'), type: childText(element, 'type') };
}

/** A repeated link stays a list. */
function readLinks(element: XmlElement): LinkType | LinkType[] | undefined {
    const links = children(element, 'link')
        .map(readLink)
        .filter((link) => link !== undefined);
    return links.length > 1 ? links : links[0];
}

function readAuthor(element: XmlElement | undefined): AuthorType | undefined {
    if (!element || (element.children.length === 0 && element.attributes.size === 0)) return undefined;
    const name = childText(element, 'name');
    const link = readLink(child(element, 'link'));
    return name || link ? { name, link } : undefined;
}

function readMetadata(element: XmlElement | undefined): MetadataType {
    if (!element) return {};
    return {
        ...keptContent(element, ['name', 'desc', 'author', 'link', 'time']),
        name: childText(element, 'name'),
        desc: childText(element, 'desc'),
        author: readAuthor(child(element, 'author')),
        link: readLink(child(element, 'link')),
        time: childTime(element),
    };
}

function readWaypoint(element: XmlElement): WaypointType | undefined {
    const attributes = coordinates(element);
    if (!attributes) return undefined;
    return {
        attributes,
        ele: childElevation(element),
        time: childTime(element),
        name: childText(element, 'name'),
        cmt: childText(element, 'cmt'),
        desc: childText(element, 'desc'),
        link: readLinks(element),
        sym: childText(element, 'sym'),
        type: childText(element, 'type'),
    };
}

function readSensors(element: XmlElement): TrackPointExtension {
    const sensors: TrackPointExtension = {
        ...keptContent(element, ['gpxtpx:atemp', 'gpxtpx:hr', 'gpxtpx:cad', 'gpxtpx:Extensions']),
        'gpxtpx:atemp': childNumber(element, 'gpxtpx:atemp'),
        'gpxtpx:hr': childNumber(element, 'gpxtpx:hr'),
        'gpxtpx:cad': childNumber(element, 'gpxtpx:cad'),
    };
    const free = child(element, 'gpxtpx:Extensions');
    if (free) {
        const tags = new Map<string, string>();
        for (const tag of free.children) {
            const content = textOf(tag);
            if (content !== undefined && !tags.has(tag.name)) tags.set(tag.name, content);
        }
        sensors['gpxtpx:Extensions'] = Object.fromEntries(tags);
    }
    return sensors;
}

/** The Garmin power extension, or a bare power element holding the number. */
function readPower(element: XmlElement): PowerExtension {
    if (element.children.length === 0 && element.attributes.size === 0) {
        return { 'gpxpx:PowerInWatts': lenientNumber(element.text) };
    }
    return { 'gpxpx:PowerInWatts': childNumber(element, 'gpxpx:PowerInWatts') };
}

function readPointExtensions(element: XmlElement | undefined): TrackPointExtensions | undefined {
    if (!element) return undefined;
    const extensions: TrackPointExtensions = keptContent(element, [
        'gpxtpx:TrackPointExtension',
        'gpxpx:PowerExtension',
    ]);
    const sensors = child(element, 'gpxtpx:TrackPointExtension');
    if (sensors) extensions['gpxtpx:TrackPointExtension'] = readSensors(sensors);
    const power = child(element, 'gpxpx:PowerExtension');
    if (power) extensions['gpxpx:PowerExtension'] = readPower(power);
    return extensions;
}

function readTrackPoint(element: XmlElement): TrackPointType | undefined {
    const attributes = coordinates(element);
    if (!attributes) return undefined;
    return {
        attributes,
        ele: childElevation(element),
        time: childTime(element),
        extensions: readPointExtensions(child(element, 'extensions')),
    };
}

function readTrackExtensions(element: XmlElement | undefined): TrackExtensions | undefined {
    if (!element) return undefined;
    const extensions: TrackExtensions = keptContent(element, ['gpx_style:line']);
    const line = child(element, 'gpx_style:line');
    if (line) {
        const color = childText(line, 'gpx_style:color');
        extensions['gpx_style:line'] = {
            'gpx_style:color': color === undefined ? undefined : readColor(color),
            'gpx_style:opacity': childNumber(line, 'gpx_style:opacity'),
            'gpx_style:width': childNumber(line, 'gpx_style:width'),
        };
    }
    return extensions;
}

function present<T>(items: (T | undefined)[]): T[] {
    return items.filter((item) => item !== undefined);
}

/**
 * A segment's place in the data: given its element, or none for the one segment of an empty track. It also
 * decides where the segment's collected points go.
 */
type SegmentPlacing = (element: XmlElement | undefined) => TrackSegmentType;

function readTrackHeader(element: XmlElement): TrackHeaderType {
    return {
        name: childText(element, 'name'),
        cmt: childText(element, 'cmt'),
        desc: childText(element, 'desc'),
        src: childText(element, 'src'),
        link: readLinks(element),
        type: childText(element, 'type'),
        extensions: readTrackExtensions(child(element, 'extensions')),
    };
}

function readTrack(element: XmlElement, placing: SegmentPlacing): TrackType {
    // An empty track element counts as a new track: one empty segment.
    if (element.children.length === 0 && element.attributes.size === 0) return { trkseg: [placing(undefined)] };
    return { ...readTrackHeader(element), trkseg: children(element, 'trkseg').map(placing) };
}

function readRoutePoint(element: XmlElement): RoutePointType | undefined {
    const waypoint = readWaypoint(element);
    if (!waypoint) return undefined;
    const extensions = child(element, 'extensions');
    if (!extensions) return waypoint;
    const routing: RoutePointExtensions = keptContent(extensions, ['gpxx:RoutePointExtension']);
    const route = child(extensions, 'gpxx:RoutePointExtension');
    if (route) {
        routing['gpxx:RoutePointExtension'] = {
            ...keptContent(route, ['gpxx:rpt']),
            'gpxx:rpt': present(children(route, 'gpxx:rpt').map(coordinates)).map((attributes) => ({ attributes })),
        };
    }
    return { ...waypoint, extensions: routing };
}

function readRoute(element: XmlElement): RouteType {
    const points = children(element, 'rtept');
    return {
        ...readTrackHeader(element),
        rtept: points.length === 0 ? undefined : present(points.map(readRoutePoint)),
    };
}

/**
 * The points a segment element has collected while it was read, in its `folded` values; made at its first
 * point, or when it is placed without any.
 */
function collected<S>(collector: TrackPointCollector<S>, segment: XmlElement): S {
    if (segment.folded.length === 0) segment.folded.push(collector.segment());
    return segment.folded[0] as S;
}

/**
 * Track points go to the collector as they close (unreadable ones are left out), or, when `shortcut` is set,
 * as the shortcut reads the usual ones straight from the text.
 */
function pointReading<S>(collector: TrackPointCollector<S>, shortcut: boolean, lenientAlone = false): ReadingRules {
    return {
        fold(element, parent) {
            if (element.name !== 'trkpt' || parent.name !== 'trkseg') return false;
            const point = readTrackPoint(element);
            if (point) collector.record(collected(collector, parent), point);
            return true;
        },
        shortcut: shortcut
            ? new TrackPointShortcut((segment, point) => collector.usual(collected(collector, segment), point))
            : undefined,
        lenientAlone,
    };
}

/** Every element read as a record: the reading that the track point shortcut must agree with. */
export const generalReading: ReadingRules = pointReading(pointRecords, false);

/** The general reading with the lenient reader alone: the reading that the scanner must agree with. */
export const lenientReading: ReadingRules = pointReading(pointRecords, false, true);

/** The data of the text read by the given rules, each segment placed by `placing`; throws as `readGPX` does. */
function readData(gpxText: string, rules: ReadingRules, placing: SegmentPlacing): GPXFileType {
    const root = readGPXElements(gpxText, rules);
    return {
        attributes: Object.fromEntries(root.attributes),
        metadata: readMetadata(child(root, 'metadata')),
        wpt: present(children(root, 'wpt').map(readWaypoint)),
        trk: children(root, 'trk').map((track) => readTrack(track, placing)),
        rte: children(root, 'rte').map(readRoute),
    };
}

/** Reads the text of a GPX file as plain data by rules that collect points as records; throws as `readGPX` does. */
export function readGPXWith(gpxText: string, rules: ReadingRules): GPXFileType {
    return readData(gpxText, rules, (segment) => (segment ? { trkpt: collected(pointRecords, segment) } : {}));
}

/**
 * Reads the text of a GPX file (1.1 or 1.0) as plain data, as leniently as a forgiving XML parser: end tags
 * close the innermost element whatever their name, and elements left open at the end are closed. Throws
 * GPXSyntaxError when markup is never closed and NotGPXError when the text holds no gpx element at the top.
 */
export function readGPX(gpxText: string): GPXFileType {
    return readGPXWith(gpxText, pointReading(pointRecords, true));
}

/**
 * Reads the text of a GPX file as `readGPX` does, but gives each track segment's points to `collector`: the
 * data's segments are left without points, and `segments` holds what they collected, in the order of
 * `data.trk`'s segments.
 */
export function readGPXCollected<S>(
    gpxText: string,
    collector: TrackPointCollector<S>,
): { data: GPXFileType; segments: S[] } {
    const segments: S[] = [];
    const data = readData(gpxText, pointReading(collector, true), (segment) => {
        segments.push(segment ? collected(collector, segment) : collector.segment());
        return segment ? { trkpt: [] } : {};
    });
    return { data, segments };
}

/** Reads the text of a GPX file into a document; throws as `readGPX` does. */
export function parseGPX(gpxText: string): GPXFile {
    const { data, segments } = readGPXCollected(gpxText, trackPoints);
    const file = new GPXFile(data);
    // The file's tracks begin with the read ones (routes follow), their segments in the order collected.
    let k = 0;
    for (const track of file.trk.slice(0, data.trk?.length ?? 0)) {
        for (const segment of track.trkseg) segment.trkpt = segments[k++];
    }
    return file;
}
