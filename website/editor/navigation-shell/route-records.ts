// The open files as routes to follow, and what the shell shows of them.
import type { GPXFile, GPXGlobalStatistics } from 'gpx';

export interface RouteRecord {
    id: string;
    /** "—" when the file has no name. */
    name: string;
    km: number;
    /** Metres. */
    gain: number;
    /** [west, south, east, north]. */
    bounds: [number, number, number, number];
    hidden: boolean;
}

/** One record per file whose statistics hold at least two points, in the collection's order. */
export function routeRecords(files: { id: string; file: GPXFile; statistics?: GPXGlobalStatistics }[]): RouteRecord[] {
    return files.flatMap(({ id, file, statistics }) => {
        if (!statistics || statistics.length < 2) return [];
        const { southWest, northEast } = statistics.bounds;
        return [
            {
                id,
                name: file.metadata.name || '—',
                km: statistics.distance.total,
                gain: statistics.elevation.gain,
                bounds: [southWest.lon, southWest.lat, northEast.lon, northEast.lat],
                hidden: file.hidden,
            },
        ];
    });
}

/** True when some saved area's box holds the whole route box. */
export function coveredOffline(areas: { bounds: [number, number, number, number] }[], box: RouteRecord['bounds']) {
    return areas.some(
        ({ bounds: [west, south, east, north] }) =>
            west <= box[0] && south <= box[1] && east >= box[2] && north >= box[3],
    );
}

/** "12.3 km · +450 m". */
export function distanceAndGain(km: number, gain: number): string {
    return `${km.toFixed(1)} km · +${Math.round(gain)} m`;
}
