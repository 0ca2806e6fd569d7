import { XMLBuilder } from 'fast-xml-parser';
import type { GPXFile } from './file';
import { gpxSettings } from './settings';
import type {
    ExcludeKey,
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

const builder = new XMLBuilder({
    ignoreAttributes: false,
    attributesGroupName: 'attributes',
    attributeNamePrefix: '',
    format: true,
    indentBy: '  ',
    suppressEmptyNode: true,
    processEntities: true,
});

/** An element as the builder takes it: child elements in order, attributes grouped, values as text. */
type XmlNode = { [name: string]: XmlValue };
type XmlValue = string | XmlNode | XmlValue[] | undefined;

/** Drops absent and empty values, and records and lists that become empty by that. */
function prune(value: XmlValue): XmlValue {
    if (value === undefined || value === '') return undefined;
    if (typeof value === 'string') return value;
    if (Array.isArray(value)) {
        const items = value.map(prune).filter((item) => item !== undefined);
        return items.length > 0 ? items : undefined;
    }
    const node: XmlNode = {};
    for (const [name, child] of Object.entries(value)) {
        const kept = prune(child);
        if (kept !== undefined) node[name] = kept;
    }
    return Object.keys(node).length > 0 ? node : undefined;
}

function numberText(value: number | undefined): string | undefined {
    return value !== undefined && Number.isFinite(value) ? decimalText(value) : undefined;
}

function linkNode(link: LinkType | LinkType[] | undefined): XmlValue {
    if (Array.isArray(link)) return link.map(linkNode);
    return link && { attributes: { href: link.attributes?.href }, text: link.text, type: link.type };
}

function coordinatesNode(point: TrackPointType | WaypointType): XmlNode {
    return { lat: numberText(point.attributes.lat), lon: numberText(point.attributes.lon) };
}

/** Writes the document's values in order; an invalid time becomes the last valid one written before it. */
class GPXWriter {
    private lastTime: string | undefined;

    time(time: Date | undefined): string | undefined {
        if (time === undefined) return undefined;
        if (!Number.isNaN(time.getTime())) this.lastTime = timeText(time);
        return this.lastTime;
    }

    metadata(metadata: MetadataType | undefined): XmlValue {
        if (!metadata) return undefined;
        return {
            name: metadata.name,
            desc: metadata.desc,
            author: metadata.author && { name: metadata.author.name, link: linkNode(metadata.author.link) },
            link: linkNode(metadata.link),
            time: this.time(metadata.time),
        };
    }

    waypoint(waypoint: WaypointType): XmlNode {
        return {
            attributes: coordinatesNode(waypoint),
            ele: numberText(waypoint.ele),
            time: this.time(waypoint.time),
            name: waypoint.name,
            cmt: waypoint.cmt,
            desc: waypoint.desc,
            link: linkNode(waypoint.link),
            sym: waypoint.sym,
            type: waypoint.type,
        };
    }

    pointExtensions(extensions: TrackPointExtensions | undefined): XmlValue {
        if (!extensions) return undefined;
        const sensors = extensions['gpxtpx:TrackPointExtension'];
        const power = extensions['gpxpx:PowerExtension'];
        return {
            'gpxtpx:TrackPointExtension': sensors && {
                'gpxtpx:atemp': numberText(sensors['gpxtpx:atemp']),
                'gpxtpx:hr': numberText(sensors['gpxtpx:hr']),
                'gpxtpx:cad': numberText(sensors['gpxtpx:cad']),
                'gpxtpx:Extensions': sensors['gpxtpx:Extensions'] && { ...sensors['gpxtpx:Extensions'] },
            },
            'gpxpx:PowerExtension': power && { 'gpxpx:PowerInWatts': numberText(power['gpxpx:PowerInWatts']) },
        };
    }

    trackPoint(point: TrackPointType): XmlNode {
        return {
            attributes: coordinatesNode(point),
            ele: numberText(point.ele),
            time: this.time(point.time),
            extensions: this.pointExtensions(point.extensions),
        };
    }

    track(track: TrackType): XmlNode {
        const line = track.extensions?.['gpx_style:line'];
        return {
            name: track.name,
            cmt: track.cmt,
            desc: track.desc,
            src: track.src,
            link: linkNode(track.link),
            type: track.type,
            extensions: line && {
                'gpx_style:line': {
                    'gpx_style:color': line['gpx_style:color'],
                    'gpx_style:opacity': numberText(line['gpx_style:opacity']),
                    'gpx_style:width': numberText(line['gpx_style:width']),
                },
            },
            trkseg: (track.trkseg ?? []).map((segment) => ({
                trkpt: (segment.trkpt ?? []).map((point) => this.trackPoint(point)),
            })),
        };
    }
}

function rootAttributes(read: Record<string, string> | undefined): Record<string, string> {
    const attributes: Record<string, string> = {};
    for (const [name, value] of Object.entries(read ?? {})) if (name !== 'schemaLocation') attributes[name] = value;
    attributes.creator ??= gpxSettings().siteUrl;
    attributes.version = '1.1';
    attributes.xmlns = GPX;
    attributes['xmlns:xsi'] = XSI;
    attributes['xsi:schemaLocation'] = schemaLocation;
    attributes['xmlns:gpxtpx'] = GPXTPX;
    attributes['xmlns:gpxx'] = GPXX;
    attributes['xmlns:gpxpx'] = GPXPX;
    attributes['xmlns:gpx_style'] = GPX_STYLE;
    return attributes;
}

/** Writes the document as GPX 1.1 with the supported extensions, leaving out everything empty. */
export function buildGPX(file: GPXFile, exclude: readonly ExcludeKey[] = []): string {
    const data = file.toGPXFileType(exclude);
    const tracks = data.trk ?? [];
    if (tracks.length === 1 && !tracks[0].name) tracks[0].name = data.metadata?.name;
    const writer = new GPXWriter();
    const gpx: XmlNode = {
        attributes: rootAttributes(data.attributes),
        metadata: writer.metadata(data.metadata),
        wpt: (data.wpt ?? []).map((waypoint) => writer.waypoint(waypoint)),
        trk: tracks.map((track) => writer.track(track)),
    };
    return `<?xml version="1.0" encoding="UTF-8"?>\n${builder.build({ gpx: prune(gpx) })}`;
}
