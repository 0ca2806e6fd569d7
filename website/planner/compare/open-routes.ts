// The comparison rows of the open files, in file order, in the colours the map draws them in.
import { ListFileItem } from 'gpx';
import type { GeoJSONSource } from 'maplibre-gl';
import { get } from 'svelte/store';
import { map } from '../../map/map-store';
import { gpxColors } from '../../map/file-layers/colors';
import { appSettings, fileStateCollection } from '../../store';
import { computeTravelTimes, getRouteSamples } from '../../tools/travel/travel-time';
import { elevationRange, maxWindowSlope, type CompareRow } from './figures';

const FALLBACK_COLOR = '#0d9488';

/** The colour the map draws the file in. */
export function fileColor(fileId: string): string {
    const source = get(map)?.getSource(fileId) as GeoJSONSource | undefined;
    const data = typeof source?.serialize === 'function' ? source.serialize().data : undefined;
    if (data && typeof data === 'object' && data.type === 'FeatureCollection') {
        for (const feature of data.features) {
            const color = feature.properties?.color;
            if (typeof color === 'string' && color) return color;
        }
    }
    return get(gpxColors).get(fileId) ?? FALLBACK_COLOR;
}

/** One row per loaded open file of at least two points, in file order. */
export function compareRoutes(activity: string, speed: number, breaks: number): CompareRow[] {
    const rows: CompareRow[] = [];
    for (const fileId of get(appSettings.fileOrder) ?? []) {
        const state = fileStateCollection.getFileState(fileId);
        if (!state?.file || !state.statistics) continue;
        const statistics = state.statistics.getStatisticsFor(new ListFileItem(fileId));
        const points = getRouteSamples(statistics);
        if (points.length < 2) continue;
        rows.push({
            fileId,
            name: state.file.metadata.name || fileId,
            color: fileColor(fileId),
            points,
            km: statistics.global.distance.total,
            gain: statistics.global.elevation.gain,
            loss: statistics.global.elevation.loss,
            ...elevationRange(points),
            maxSlope: maxWindowSlope(points),
            hours: computeTravelTimes(points, activity, speed, breaks).totalHours,
        });
    }
    return rows;
}
