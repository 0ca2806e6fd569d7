import {
    getClosestLinePoint,
    ListLevel,
    Track,
    TrackSegment,
    Waypoint,
    type Bounds,
    type ClosestPointAnswer,
    type GPXFile,
    type LineStyleExtension,
    type ListItem,
    type ListWaypointItem,
    type TrackPoint,
    type WaypointType,
} from 'gpx';
import { get } from 'svelte/store';
import { fileActionManager, type DraftFile } from '../history/file-action-manager';
import { storeText } from '../messages';
import { lookUpElevations } from '../ports/terrain';
import { toast } from '../../shell/ports/toast';
import { applyToOrderedItemsFromFile } from '../selection/ordered-items';
import { gpxStatistics } from '../selection/statistics';
import { appSettings } from '../settings/app-settings';
import { freezeDocument } from '../files/frozen-document';
import { currentDocument, getFileIds } from './documents';
import { addElevationToSelection } from './elevation';
import { extractFile, extractTracks } from './extract';
import { mergeIntoFirst } from './merge';
import { cropSelection } from './crop';
import { SplitType } from './split-type';
import { changeTimestamps } from './timestamps';
import {
    hasSelectedTraces,
    isSelectionEmpty,
    segmentIndices,
    selectedFileIds,
    trackIndices,
    trackOf,
    walkSelection,
    waypointIndices,
} from './walk';

/**
 * Puts documents into the open files under fresh ids (or their own); resolves with the ids once stored.
 * `onIds` hears the ids before the files are stored, and again when storing changes them.
 */
async function addDocuments(files: GPXFile[], onIds?: (ids: string[]) => void): Promise<string[]> {
    // Frozen here, point by point, rather than by the step's generic deep freeze.
    files.forEach(freezeDocument);
    let ids: string[] = [];
    const saved = await fileActionManager.applyGlobal(
        (draft) => {
            const fresh = getFileIds(files.length, draft.keys());
            ids = files.map((file, k) => file.id ?? fresh[k]);
            files.forEach((file, k) => draft.set(ids[k], file));
            onIds?.(ids);
        },
        (renames) => {
            ids = ids.map((id) => renames.get(id) ?? id);
            onIds?.(ids);
        },
    );
    return saved ? ids : [];
}

/** The position of the split point: in the segment, then counted over the part being split. */
function splitPosition(
    file: GPXFile,
    splitAs: SplitType,
    trackIndex: number,
    segmentIndex: number,
    coordinates: { lat: number; lon: number },
    pointIndex?: number,
): { i: number; c: number } {
    const points = file.trk[trackIndex].trkseg[segmentIndex].trkpt;
    let i = pointIndex;
    if (i === undefined) {
        const answer: Partial<ClosestPointAnswer> = {};
        getClosestLinePoint(points, coordinates, answer);
        i = answer.index ?? 0;
    }
    let c = i;
    file.forEachSegment((segment, t, s) => {
        const earlier = t < trackIndex || (t === trackIndex && s < segmentIndex);
        if (!earlier) return;
        if (splitAs === SplitType.FILES || t === trackIndex) c += segment.trkpt.length;
    });
    return { i, c };
}

/** One step that changes each selected file, track or segment in its own way. */
function changeSelectedTraces(
    onFile: (file: DraftFile) => void,
    onTrack: (file: DraftFile, trackIndex: number) => void,
    onSegment: (file: DraftFile, trackIndex: number, segmentIndex: number) => void,
): Promise<boolean> {
    return fileActionManager.applyGlobal((draft) =>
        walkSelection(draft, (file, _fileId, level, items) => {
            if (level === ListLevel.FILE) onFile(file);
            else if (level === ListLevel.TRACK) for (const t of trackIndices(items)) onTrack(file, t);
            else if (level === ListLevel.SEGMENT) {
                const t = trackOf(items);
                for (const s of segmentIndices(items)) onSegment(file, t, s);
            }
        }),
    );
}

/** The document actions: each call is one undoable step. */
export const fileActions = {
    /** Opens a document (under a fresh id when it has none); resolves with its id. */
    async add(file: GPXFile): Promise<string | undefined> {
        return (await addDocuments([file]))[0];
    },

    /** Opens documents in one step; resolves with their ids, which `onIds` hears before they are stored. */
    addMultiple(files: GPXFile[], onIds?: (ids: string[]) => void): Promise<string[]> {
        return addDocuments(files, onIds);
    },

    duplicateSelection(): Promise<boolean> | void {
        if (isSelectionEmpty()) return;
        return fileActionManager.applyGlobal((draft) => {
            const ids = getFileIds((appSettings.fileOrder.latest ?? []).length, draft.keys());
            let next = 0;
            walkSelection(draft, (file, fileId, level, items) => {
                const document = currentDocument(fileId);
                if (!document) return;
                if (level === ListLevel.FILE) {
                    draft.set(ids[next++], document.clone());
                } else if (level === ListLevel.TRACK) {
                    for (const t of trackIndices(items)) {
                        if (document.trk[t]) file.replaceTracks(t + 1, t, [document.trk[t].clone()]);
                    }
                } else if (level === ListLevel.SEGMENT) {
                    const t = trackOf(items);
                    for (const s of segmentIndices(items)) {
                        const segment = document.trk[t]?.trkseg[s];
                        if (segment) file.replaceTrackSegments(t, s + 1, s, [segment.clone()]);
                    }
                } else if (level === ListLevel.WAYPOINTS) {
                    const n = file.wpt.length;
                    file.replaceWaypoints(
                        n,
                        n - 1,
                        document.wpt.map((waypoint) => waypoint.clone()),
                    );
                } else if (level === ListLevel.WAYPOINT) {
                    for (const w of waypointIndices(items)) {
                        if (document.wpt[w]) file.replaceWaypoints(w + 1, w, [document.wpt[w].clone()]);
                    }
                }
            });
        });
    },

    addNewTrack(fileId: string): Promise<boolean> {
        return fileActionManager.applyToFile(fileId, (file) => {
            const n = file.trk.length;
            file.replaceTracks(n, n - 1, [new Track()]);
        });
    },

    addNewSegment(fileId: string, trackIndex: number): Promise<boolean> {
        return fileActionManager.applyToFile(fileId, (file) => {
            const track = file.trk[trackIndex];
            if (!track) return;
            const n = track.trkseg.length;
            file.replaceTrackSegments(trackIndex, n, n - 1, [new TrackSegment()]);
        });
    },

    reverseSelection(): Promise<boolean> | void {
        if (!hasSelectedTraces() || get(gpxStatistics).global.length <= 1) return;
        return changeSelectedTraces(
            (file) => file.reverse(),
            (file, t) => file.reverseTrack(t),
            (file, t, s) => file.reverseTrackSegment(t, s),
        );
    },

    createRoundTripForSelection(): Promise<boolean> | void {
        if (!hasSelectedTraces()) return;
        return changeSelectedTraces(
            (file) => file.roundTrip(),
            (file, t) => file.roundTripTrack(t),
            (file, t, s) => file.roundTripTrackSegment(t, s),
        );
    },

    mergeSelection(mergeTraces: boolean, removeGaps: boolean): Promise<boolean> {
        return fileActionManager.applyGlobal((draft) => mergeIntoFirst(draft, mergeTraces, removeGaps));
    },

    cropSelection(start: number, end: number): Promise<boolean> | void {
        if (isSelectionEmpty()) return;
        return fileActionManager.applyGlobal((draft) => cropSelection(draft, start, end));
    },

    extractSelection(): Promise<boolean> {
        return fileActionManager.applyGlobal((draft) =>
            walkSelection(draft, (file, fileId, level, items) => {
                if (level === ListLevel.FILE) extractFile(draft, fileId);
                else if (level === ListLevel.TRACK) extractTracks(file, fileId, trackIndices(items));
            }),
        );
    },

    split(
        splitAs: SplitType,
        fileId: string,
        trackIndex: number,
        segmentIndex: number,
        coordinates: { lat: number; lon: number },
        pointIndex?: number,
    ): Promise<boolean> | void {
        const document = currentDocument(fileId);
        if (!document?.trk[trackIndex]?.trkseg[segmentIndex]?.trkpt.length) return;
        return fileActionManager.applyGlobal((draft) => {
            const current = currentDocument(fileId);
            const file = draft.get(fileId);
            const segment = current?.trk[trackIndex]?.trkseg[segmentIndex];
            if (!current || !file || !segment || segment.trkpt.length === 0) return;
            const { i, c } = splitPosition(current, splitAs, trackIndex, segmentIndex, coordinates, pointIndex);
            if (splitAs === SplitType.FILES) {
                const rest = current.clone();
                rest.crop(c, current.getNumberOfTrackPoints() - 1);
                file.crop(0, c);
                draft.set(getFileIds(1, draft.keys())[0], rest);
            } else if (splitAs === SplitType.TRACKS) {
                const track = current.trk[trackIndex];
                const first = track.clone();
                const second = track.clone();
                first.crop(0, c);
                second.crop(c, track.getNumberOfTrackPoints() - 1);
                file.replaceTracks(trackIndex, trackIndex, [first, second]);
            } else {
                const first = segment.clone();
                const second = segment.clone();
                first.crop(0, i);
                second.crop(i, segment.trkpt.length - 1);
                file.replaceTrackSegments(trackIndex, segmentIndex, segmentIndex, [first, second]);
            }
        });
    },

    cleanSelection(
        bounds: Bounds,
        inside: boolean,
        deleteTrackPoints: boolean,
        deleteWaypoints: boolean,
    ): Promise<boolean> | void {
        if (isSelectionEmpty()) return;
        return fileActionManager.applyGlobal((draft) =>
            walkSelection(draft, (file, _fileId, level, items) => {
                if (level === ListLevel.FILE) file.clean(bounds, inside, deleteTrackPoints, deleteWaypoints);
                else if (level === ListLevel.TRACK) {
                    file.clean(bounds, inside, deleteTrackPoints, deleteWaypoints, trackIndices(items));
                } else if (level === ListLevel.SEGMENT) {
                    file.clean(
                        bounds,
                        inside,
                        deleteTrackPoints,
                        deleteWaypoints,
                        [trackOf(items)],
                        segmentIndices(items),
                    );
                } else if (level === ListLevel.WAYPOINTS) {
                    file.clean(bounds, inside, false, deleteWaypoints);
                } else if (level === ListLevel.WAYPOINT) {
                    file.clean(bounds, inside, false, deleteWaypoints, [], [], waypointIndices(items));
                }
            }),
        );
    },

    /** Replaces every point of each listed segment by the points kept for it. */
    reduce(kept: Map<ListItem, TrackPoint[]>): Promise<boolean> | void {
        if (kept.size === 0) return;
        return fileActionManager.applyGlobal((draft) =>
            applyToOrderedItemsFromFile([...kept.keys()], (fileId, level, items) => {
                const file = draft.get(fileId);
                if (!file || level !== ListLevel.SEGMENT) return;
                const t = trackOf(items);
                for (const item of items) {
                    const s = segmentIndices([item])[0];
                    const segment = file.trk[t]?.trkseg[s];
                    if (segment) file.replaceTrackPoints(t, s, 0, segment.trkpt.length - 1, kept.get(item)!);
                }
            }),
        );
    },

    /**
     * Updates the waypoint the item names, or adds a new one to every file holding a selected item, with
     * the terrain elevation of its position. Without terrain a new waypoint has no elevation, and an
     * updated one keeps its own unless it moved.
     */
    async addOrUpdateWaypoint(waypoint: WaypointType, item?: ListWaypointItem): Promise<boolean> {
        const named = item && currentDocument(item.fileId)?.wpt[item.waypointIndex];
        const [elevation] = await lookUpElevations([waypoint.attributes]);
        if (item) {
            // The waypoint the user edited must still be the one at that place when the elevation arrives.
            const current = currentDocument(item.fileId)?.wpt[item.waypointIndex];
            if (!named) return false;
            if (!current?.equals(named)) {
                toast.warning(storeText('waypoint_changed'));
                return false;
            }
            return fileActionManager.applyToFile(item.fileId, (file) => {
                const target = file.wpt[item.waypointIndex];
                if (!target) return;
                const moved =
                    target.attributes.lat !== waypoint.attributes.lat ||
                    target.attributes.lon !== waypoint.attributes.lon;
                const updated = new Waypoint({ ...waypoint, time: target.time, type: target.type });
                target.name = updated.name;
                target.desc = updated.desc;
                target.cmt = updated.cmt;
                target.sym = updated.sym;
                target.link = updated.link;
                target.attributes = { lat: waypoint.attributes.lat, lon: waypoint.attributes.lon };
                if (elevation !== undefined) target.ele = elevation;
                else if (moved) delete target.ele;
            });
        }
        const fileIds = selectedFileIds();
        if (fileIds.length === 0) return true;
        return fileActionManager.applyToFiles(fileIds, (file) => {
            const added = new Waypoint({ ...waypoint, ele: elevation });
            if (elevation === undefined) delete added.ele;
            file.replaceWaypoints(file.wpt.length, file.wpt.length - 1, [added]);
        });
    },

    deleteWaypoint(fileId: string, waypointIndex: number): Promise<boolean> {
        return fileActionManager.applyToFile(fileId, (file) => {
            if (file.wpt[waypointIndex]) file.replaceWaypoints(waypointIndex, waypointIndex, []);
        });
    },

    setStyleToSelection(style: LineStyleExtension): Promise<boolean> | void {
        if (isSelectionEmpty()) return;
        return fileActionManager.applyGlobal((draft) =>
            walkSelection(draft, (file, _fileId, level, items) => {
                if (level === ListLevel.FILE) file.setStyle(style);
                else if (level === ListLevel.TRACK) {
                    if (items.length === file.trk.length) file.setStyle(style);
                    else for (const t of trackIndices(items)) file.trk[t]?.setStyle(style);
                }
            }),
        );
    },

    setHiddenToSelection(hidden: boolean): Promise<boolean> | void {
        if (isSelectionEmpty()) return;
        return fileActionManager.applyGlobal((draft) =>
            walkSelection(draft, (file, _fileId, level, items) => {
                if (level === ListLevel.FILE) file.setHidden(hidden);
                else if (level === ListLevel.TRACK) file.setHidden(hidden, trackIndices(items));
                else if (level === ListLevel.SEGMENT) file.setHidden(hidden, [trackOf(items)], segmentIndices(items));
                else if (level === ListLevel.WAYPOINTS) file.setHiddenWaypoints(hidden);
                else if (level === ListLevel.WAYPOINT) file.setHiddenWaypoints(hidden, waypointIndices(items));
            }),
        );
    },

    deleteSelection(): Promise<boolean> | void {
        if (isSelectionEmpty()) return;
        return fileActionManager.applyGlobal((draft) =>
            walkSelection(draft, (file, fileId, level, items) => {
                if (level === ListLevel.FILE) draft.delete(fileId);
                else if (level === ListLevel.TRACK) {
                    for (const t of trackIndices(items)) if (file.trk[t]) file.replaceTracks(t, t, []);
                } else if (level === ListLevel.SEGMENT) {
                    const t = trackOf(items);
                    for (const s of segmentIndices(items)) {
                        if (file.trk[t]?.trkseg[s]) file.replaceTrackSegments(t, s, s, []);
                    }
                } else if (level === ListLevel.WAYPOINTS) file.replaceWaypoints(0, file.wpt.length - 1, []);
                else if (level === ListLevel.WAYPOINT) {
                    for (const w of waypointIndices(items)) if (file.wpt[w]) file.replaceWaypoints(w, w, []);
                }
            }),
        );
    },

    addElevationToSelection,

    changeTimestamps,

    deleteSelectedFiles(): Promise<boolean> | void {
        const fileIds = selectedFileIds();
        if (fileIds.length === 0) return;
        return fileActionManager.applyGlobal((draft) => {
            for (const id of fileIds) draft.delete(id);
        });
    },

    deleteAllFiles(): Promise<boolean> {
        return fileActionManager.applyGlobal((draft) => {
            for (const id of [...draft.keys()]) draft.delete(id);
        });
    },
};
