import { coordinatesOf, ListLevel, type GPXFile, type ListItem, type Located } from 'gpx';
import type { DraftMap } from '../history/file-action-manager';
import { fileActionManager } from '../history/file-action-manager';
import { storeText } from '../messages';
import { lookUpElevations } from '../ports/terrain';
import { toast } from '../../shell/ports/toast';
import { selection } from '../selection/selection';
import { currentDocument } from './documents';
import { segmentIndices, trackIndices, trackOf, waypointIndices } from './walk';

/** One visit of the walk: the items of one level of one file, and the positions that receive elevations. */
interface ElevationGroup {
    fileId: string;
    level: ListLevel;
    items: ListItem[];
    positions: Located[];
}

/** The points and waypoints that `addElevation` gives values to for these items, in the order it does. */
function elevationTargets(file: GPXFile, level: ListLevel, items: ListItem[]): Located[] | undefined {
    const pointsOf = (tracks: number[] | undefined, segments: number[] | undefined): Located[] | undefined => {
        const points: Located[] = [];
        for (const t of tracks ?? file.trk.map((_, index) => index)) {
            const track = file.trk[t];
            if (!track) return undefined;
            for (const s of segments ?? track.trkseg.map((_, index) => index)) {
                const segment = track.trkseg[s];
                if (!segment) return undefined;
                points.push(...segment.trkpt);
            }
        }
        return points;
    };
    switch (level) {
        case ListLevel.FILE:
            return [...(pointsOf(undefined, undefined) ?? []), ...file.wpt];
        case ListLevel.TRACK:
            return pointsOf(trackIndices(items), undefined);
        case ListLevel.SEGMENT:
            return pointsOf([trackOf(items)], segmentIndices(items));
        case ListLevel.WAYPOINTS:
            return [...file.wpt];
        case ListLevel.WAYPOINT: {
            const waypoints = waypointIndices(items).map((index) => file.wpt[index]);
            return waypoints.every(Boolean) ? waypoints : undefined;
        }
        default:
            return [];
    }
}

function samePositions(a: Located[], b: Located[]): boolean {
    if (a.length !== b.length) return false;
    return a.every((point, k) => {
        const p = coordinatesOf(point);
        const q = coordinatesOf(b[k]);
        return p.lat === q.lat && p.lon === q.lon;
    });
}

function applyGroup(draft: DraftMap, group: ElevationGroup, values: (number | undefined)[]): void {
    const file = draft.get(group.fileId);
    if (!file) return;
    const { level, items } = group;
    if (level === ListLevel.FILE) file.addElevation(values);
    else if (level === ListLevel.TRACK) file.addElevation(values, trackIndices(items), undefined, []);
    else if (level === ListLevel.SEGMENT) file.addElevation(values, [trackOf(items)], segmentIndices(items), []);
    else if (level === ListLevel.WAYPOINTS) file.addElevation(values, [], [], undefined);
    else if (level === ListLevel.WAYPOINT) file.addElevation(values, [], [], waypointIndices(items));
}

/**
 * Looks up the terrain elevation of everything selected and gives each point and waypoint its own, in
 * one step when the values arrive. Points whose terrain is missing keep their elevation; parts that
 * changed while the values were read are left alone (their values belong to other positions).
 */
export async function addElevationToSelection(): Promise<void> {
    const groups: ElevationGroup[] = [];
    selection.applyToOrderedSelectedItemsFromFile((fileId, level, items) => {
        const file = currentDocument(fileId);
        const positions = file && elevationTargets(file, level, items);
        if (positions && positions.length > 0) groups.push({ fileId, level, items, positions });
    }, false);
    const positions = groups.flatMap((group) => group.positions);
    if (positions.length === 0) return;

    const values = await lookUpElevations(positions);
    const missing = values.filter((value) => value === undefined).length;
    let stale = 0;
    await fileActionManager.applyGlobal((draft) => {
        let offset = 0;
        for (const group of groups) {
            const own = values.slice(offset, offset + group.positions.length);
            offset += group.positions.length;
            const file = currentDocument(group.fileId);
            const now = file && elevationTargets(file, group.level, group.items);
            if (!now || !samePositions(now, group.positions)) {
                stale += own.length;
                continue;
            }
            applyGroup(draft, group, own);
        }
    });
    if (missing > 0) {
        toast.warning(storeText('elevation_missing', { count: missing }));
    }
    if (stale > 0) {
        toast.warning(storeText('elevation_stale'));
    }
}
