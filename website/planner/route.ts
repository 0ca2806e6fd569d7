// How a planning tool takes the selection as a route: the condition, its samples and its travel times.
import { ListLevel, ListRootItem, type GPXStatisticsGroup, type TrackPoint } from 'gpx';
import { get } from 'svelte/store';
import type { SelectionTree } from '../store';
import {
    computeTravelTimes,
    findSampleAtKm,
    getRouteSamples,
    type RouteSample,
    type TravelTimes,
} from '../tools/travel/travel-time';
import { plannerActivity, plannerRest, plannerSpeed } from './stores';

/** Something below the root other than waypoint groups is selected, and it has more than one point. */
export function isRoute(selection: SelectionTree, statistics: GPXStatisticsGroup<TrackPoint>): boolean {
    return selection.hasAnyChildren(new ListRootItem(), true, ['waypoints']) && statistics.global.length > 1;
}

/** The file ids of the selection in file order, each once. */
export function selectedFileIds(selection: SelectionTree, fileOrder: string[]): string[] {
    const ids = new Set(
        selection.getSelected().flatMap((item) => (item.level === ListLevel.ROOT ? [] : [item.getFileId()])),
    );
    return fileOrder.filter((id) => ids.has(id));
}

/** Travel times of the selection for the pace settings current now. */
export function routeTravelTimes(statistics: GPXStatisticsGroup<TrackPoint>): TravelTimes {
    return computeTravelTimes(getRouteSamples(statistics), get(plannerActivity), get(plannerSpeed), get(plannerRest));
}

/** The first sample at or after every multiple of the step, up to the last sample's km. */
export function resamplePointsByKm(points: RouteSample[], step: number): RouteSample[] {
    const result: RouteSample[] = [];
    if (points.length === 0) return result;
    const last = points[points.length - 1].km;
    for (let k = 0; k <= last; k += step) result.push(points[findSampleAtKm(points, k)]);
    return result;
}

const two = (value: number) => String(value).padStart(2, '0');

/** A local date as forecasts and bulletins name days: 2026-03-05. */
export function formatLocalDate(date: Date): string {
    return `${String(date.getFullYear()).padStart(4, '0')}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

/** Local time as a date-and-time field's value: 2026-03-05T07:00. */
export function formatLocalDateTime(date: Date): string {
    return `${formatLocalDate(date)}T${two(date.getHours())}:${two(date.getMinutes())}`;
}
