// Requests to a BRouter server and the reading of its GeoJSON replies.
import { TrackPoint, type Coordinates } from 'gpx';
import { plainServerText, RoutingError, RoutingUnavailable } from './errors';
import { isRecord, parseJSONReply, positionsOf, routingRequest } from './request';

const BROUTER_ERRORS: [string, string][] = [
    ['from-position not mapped in existing datafile', 'toolbar.routing.error.from'],
    ['via1-position not mapped in existing datafile', 'toolbar.routing.error.via'],
    ['to-position not mapped in existing datafile', 'toolbar.routing.error.to'],
    ['Time-out', 'toolbar.routing.error.timeout'],
];

/** The request address; coordinates longitude first with 8 decimals, nothing percent-encoded. */
export function brouterRequestUrl(endpoint: string, points: readonly Coordinates[], profile: string): string {
    const lonlats = points.map((p) => `${p.lon.toFixed(8)},${p.lat.toFixed(8)}`).join('|');
    return `${endpoint}?lonlats=${lonlats}&profile=${profile}&format=geojson&alternativeidx=0`;
}

/** Way tags "a=b c:d=e" as a map, ":" in keys turned into "_". */
export function parseWayTags(text: string): Map<string, string> {
    const tags = new Map<string, string>();
    for (const item of text.split(' ')) {
        if (item === '') continue;
        const [key, value = ''] = item.split('=');
        tags.set(key.replaceAll(':', '_'), value);
    }
    return tags;
}

export function brouterErrorMessage(body: string): string {
    for (const [text, key] of BROUTER_ERRORS) if (body.includes(text)) return key;
    return plainServerText(body) || 'HTTP error';
}

interface WayRow {
    lon: number;
    lat: number;
    tags: Map<string, string>;
}

function wayRows(messages: unknown): WayRow[] {
    if (!Array.isArray(messages) || !Array.isArray(messages[0])) return [];
    const header = messages[0] as unknown[];
    const lonColumn = header.indexOf('Longitude');
    const latColumn = header.indexOf('Latitude');
    const tagsColumn = header.indexOf('WayTags');
    return messages.slice(1).map((row) => {
        const cells = Array.isArray(row) ? row : [];
        return {
            lon: Number(cells[lonColumn]) / 1_000_000,
            lat: Number(cells[latColumn]) / 1_000_000,
            tags: parseWayTags(typeof cells[tagsColumn] === 'string' ? cells[tagsColumn] : ''),
        };
    });
}

/** Track points of a BRouter reply, each with the tags of the way it lies on. */
export function parseBRouterReply(reply: unknown): TrackPoint[] {
    const feature = isRecord(reply) && Array.isArray(reply.features) ? reply.features[0] : undefined;
    if (!isRecord(feature) || !isRecord(feature.geometry)) throw new RoutingUnavailable('routing reply has no route');
    const coordinates = positionsOf(feature.geometry.coordinates);
    const rows = wayRows(isRecord(feature.properties) ? feature.properties.messages : undefined);
    let cursor = 0;
    let tags = rows[0]?.tags ?? new Map<string, string>();
    return coordinates.map(([lon, lat, ele]) => {
        const point = new TrackPoint({ attributes: { lat, lon }, ele });
        const row = rows[cursor];
        if (row && lon === row.lon && lat === row.lat) {
            cursor++;
            tags = rows[cursor]?.tags ?? new Map();
        }
        for (const [key, value] of tags) point.setExtension(key, value);
        return point;
    });
}

export async function fetchBRouterRoute(
    endpoint: string,
    points: readonly Coordinates[],
    profile: string,
): Promise<TrackPoint[]> {
    const reply = await routingRequest(brouterRequestUrl(endpoint, points, profile));
    if (!reply.ok) throw new RoutingError(brouterErrorMessage(reply.text));
    return parseBRouterReply(parseJSONReply(reply.text));
}
