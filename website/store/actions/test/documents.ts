import { GPXFile, type ListItem } from 'gpx';
import { get } from 'svelte/store';
import { fileActionManager } from '../../history/file-action-manager';
import { selection } from '../../selection/selection';
import { appSettings } from '../../settings/app-settings';
import { until } from '../../test/helpers';

export interface TrackSpec {
    name?: string;
    /** Points per segment. */
    segments: number[];
}

/**
 * A document whose points tell where they came from: point i of segment s of track t of the file with
 * code f has the elevation f·1000 + t·100 + s·10 + i, and lies 0.001° further north per point.
 */
export function documentOf(id: string, name: string, tracks: TrackSpec[], waypoints: string[] = [], code = 1): GPXFile {
    const file = new GPXFile({
        attributes: {},
        metadata: { name },
        trk: tracks.map((track, t) => ({
            name: track.name,
            trkseg: track.segments.map((count, s) => ({
                trkpt: Array.from({ length: count }, (_, i) => ({
                    attributes: { lat: 45 + code + t * 0.1 + s * 0.01 + i * 0.001, lon: 6 + t * 0.1 },
                    ele: code * 1000 + t * 100 + s * 10 + i,
                })),
            })),
        })),
        wpt: waypoints.map((waypointName, w) => ({
            attributes: { lat: 45 + code + w * 0.1, lon: 6 + w * 0.1 },
            name: waypointName,
        })),
    });
    file.id = id;
    return file;
}

/** The open files in the user's order: name, tracks (segments' point counts), waypoints. */
export function summary(): string[] {
    return (appSettings.fileOrder.latest ?? []).map((id) => {
        const file = fileActionManager.documents.get(id);
        if (!file) return `${id}?`;
        const tracks = file.trk.map((track) => track.trkseg.map((segment) => segment.trkpt.length).join('+'));
        const waypoints = file.wpt.map((waypoint) => waypoint.name ?? '').join(',');
        return `${file.metadata.name}|${tracks.join('|')}${waypoints ? `|w:${waypoints}` : ''}`;
    });
}

/** The elevation codes of a segment's points (see `documentOf`). */
export function codes(fileId: string, trackIndex = 0, segmentIndex = 0): number[] {
    const file = fileActionManager.documents.get(fileId);
    return file?.trk[trackIndex]?.trkseg[segmentIndex]?.trkpt.map((point) => point.ele ?? NaN) ?? [];
}

/** Waits until every step has come back and the file order lists exactly the open files. */
export async function settled(): Promise<void> {
    await fileActionManager.whenIdle();
    await until(() => {
        const order = appSettings.fileOrder.latest ?? [];
        return (
            order.length === fileActionManager.documents.size &&
            order.every((id) => fileActionManager.documents.has(id))
        );
    }, 'file order follows the open files');
}

export const selectedIds = (): string[] =>
    get(selection)
        .getSelected()
        .map((item: ListItem) => item.getFullId());
