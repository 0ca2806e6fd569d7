// Requests to a GraphHopper-compatible server and the reading of its replies.
import { TrackPoint, type Coordinates } from 'gpx';
import { plainServerText, RoutingError, RoutingUnavailable } from './errors';
import { privateRoadModels } from './profiles';
import { isRecord, parseJSONReply, positionsOf, routingRequest } from './request';

export const graphhopperDetails = ['road_class', 'surface', 'hike_rating', 'mtb_rating'] as const;

const sacScales = [
    'hiking',
    'mountain_hiking',
    'demanding_mountain_hiking',
    'alpine_hiking',
    'demanding_alpine_hiking',
    'difficult_alpine_hiking',
];

/** Extension key and value of one detail value, or none when it is not written. */
function detailExtension(detail: string, value: unknown): [string, string] | undefined {
    if (value === undefined || value === null || value === 'missing') return undefined;
    switch (detail) {
        case 'road_class':
            return ['highway', String(value)];
        case 'surface':
            return value === 'other' ? undefined : ['surface', String(value)];
        case 'hike_rating': {
            const scale = Number.isInteger(value) ? sacScales[(value as number) - 1] : undefined;
            return scale ? ['sac_scale', scale] : undefined;
        }
        case 'mtb_rating':
            return Number.isInteger(value) && (value as number) >= 1 && (value as number) <= 7
                ? ['mtb_scale', String((value as number) - 1)]
                : undefined;
    }
    return undefined;
}

export function graphhopperRequestBody(
    points: readonly Coordinates[],
    profile: string,
    privateRoads: boolean,
): Record<string, unknown> {
    const body: Record<string, unknown> = {
        points: points.map((p) => [p.lon, p.lat]),
        profile,
        elevation: true,
        points_encoded: false,
        details: [...graphhopperDetails],
    };
    const model = privateRoadModels[profile];
    if (!privateRoads && model) {
        body.custom_model = model;
        body['ch.disable'] = true;
    }
    return body;
}

export function graphhopperErrorMessage(body: string, pointCount: number): string {
    let reply: unknown;
    try {
        reply = JSON.parse(body);
    } catch {
        return plainServerText(body) || 'HTTP error';
    }
    const message = isRecord(reply) && typeof reply.message === 'string' ? reply.message : '';
    const hints = isRecord(reply) && Array.isArray(reply.hints) ? reply.hints : [];
    const details = isRecord(hints[0]) && typeof hints[0].details === 'string' ? hints[0].details : '';
    if (message.includes('Cannot find point 0')) return 'toolbar.routing.error.from';
    if (message.includes('Cannot find point 1')) {
        return pointCount === 3 ? 'toolbar.routing.error.via' : 'toolbar.routing.error.to';
    }
    if (details.includes('PointDistanceExceededException')) return 'toolbar.routing.error.distance';
    if (details.includes('ConnectionNotFoundException')) return 'toolbar.routing.error.connection';
    return plainServerText(message) || 'HTTP error';
}

export function parseGraphHopperReply(reply: unknown): TrackPoint[] {
    const path = isRecord(reply) && Array.isArray(reply.paths) ? reply.paths[0] : undefined;
    if (!isRecord(path) || !isRecord(path.points)) throw new RoutingUnavailable('routing reply has no route');
    const points = positionsOf(path.points.coordinates).map(
        ([lon, lat, ele]) => new TrackPoint({ attributes: { lat, lon }, ele }),
    );
    const details = isRecord(path.details) ? path.details : {};
    for (const name of graphhopperDetails) {
        const intervals = details[name];
        if (!Array.isArray(intervals)) continue;
        intervals.forEach((interval, n) => {
            if (!Array.isArray(interval)) return;
            const [from, to, value] = interval;
            const extension = detailExtension(name, value);
            if (!extension || !Number.isInteger(from) || !Number.isInteger(to)) return;
            const last = n === intervals.length - 1 ? to : to - 1;
            for (let i = Math.max(0, from); i <= Math.min(last, points.length - 1); i++) {
                points[i].setExtension(extension[0], extension[1]);
            }
        });
    }
    return points;
}

export async function fetchGraphHopperRoute(
    endpoint: string,
    points: readonly Coordinates[],
    profile: string,
    privateRoads: boolean,
): Promise<TrackPoint[]> {
    const reply = await routingRequest(endpoint, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(graphhopperRequestBody(points, profile, privateRoads)),
    });
    if (!reply.ok) throw new RoutingError(graphhopperErrorMessage(reply.text, points.length));
    return parseGraphHopperReply(parseJSONReply(reply.text));
}
