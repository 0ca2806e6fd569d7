// What a route's file measures, from the open file's statistics: distance, climb and the bounding box.
import { ListFileItem } from 'gpx';
import { fileStateCollection } from '../store/files/collection';
import type { RouteFacts } from './types';

export function routeFacts(fileId: string): RouteFacts {
    const tree = fileStateCollection.getStatistics(fileId);
    const global = tree?.getStatisticsFor(new ListFileItem(fileId)).global;
    // A file without track points has no statistics worth writing (its bounds would be infinite).
    if (!global || global.length === 0) return {};
    const { southWest, northEast } = global.bounds;
    return {
        distance_km: Math.round(global.distance.total * 100) / 100,
        gain_m: Math.round(global.elevation.gain),
        loss_m: Math.round(global.elevation.loss),
        bbox: [southWest.lon, southWest.lat, northEast.lon, northEast.lat],
    };
}
