import { Track } from './track';
import type { RoutePointType, RouteType, TrackPointType } from './types';

function routePoint(point: RoutePointType): TrackPointType {
    return { attributes: { ...point.attributes }, ele: point.ele, time: point.time };
}

function routePoints(route: RoutePointType[]): TrackPointType[] {
    const points: TrackPointType[] = [];
    for (const point of route) {
        const shaping = point.extensions?.['gpxx:RoutePointExtension']?.['gpxx:rpt'];
        if (shaping && shaping.length > 0) {
            const first = shaping[0].attributes;
            if (first.lat !== point.attributes.lat || first.lon !== point.attributes.lon)
                points.push(routePoint(point));
            for (const shape of shaping)
                points.push({ attributes: { lat: shape.attributes.lat, lon: shape.attributes.lon } });
        } else {
            points.push(routePoint(point));
        }
    }
    return points;
}

/**
 * A route as a track of one segment (none without route points). A route point's shaping points stand in
 * for it; when they do not start at the route point itself, the route point comes first so that the
 * track still passes through it.
 */
export function routeToTrack(route: RouteType): Track {
    const { rtept, ...header } = route;
    return new Track({ ...header, trkseg: rtept ? [{ trkpt: routePoints(rtept) }] : [] });
}
