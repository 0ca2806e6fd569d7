import { ListLevel, TrackSegment, type ListItem, type ListTrackSegmentItem, type Track, type Waypoint } from 'gpx';
import { get } from 'svelte/store';
import type { DraftMap } from '../history/file-action-manager';
import { storeText } from '../messages';
import { toast } from '../../shell/ports/toast';
import { gpxStatistics } from '../selection/statistics';
import { currentDocument } from './documents';
import { trackIndices, walkSelection } from './walk';

interface Visit {
    fileId: string;
    level: ListLevel;
    items: ListItem[];
}

const MERGED_LEVELS = [ListLevel.FILE, ListLevel.TRACK, ListLevel.SEGMENT];

/** The speed and start time that join several traces into one timed trace. */
function joinTiming(): { speed?: number; startTime?: Date } {
    const statistics = get(gpxStatistics);
    const moving = statistics.global.speed.moving;
    if (!(moving > 0)) return {};
    for (let index = 0; index < statistics.global.length; index++) {
        const point = statistics.getTrackPoint(index);
        const time = point?.trkpt.time;
        if (!point || !time) continue;
        if (index === 0) return { speed: moving, startTime: time };
        return {
            speed: moving,
            startTime: new Date(Math.trunc(time.getTime() - (3_600_000 * point.distance.total) / moving)),
        };
    }
    return { speed: moving };
}

/** One segment holding the points of all the given segments in order, times joined by the time rules. */
function joinSegments(segments: TrackSegment[], removeGaps: boolean): TrackSegment {
    const { speed, startTime } = joinTiming();
    const joined = new TrackSegment();
    for (const segment of segments) {
        const n = joined.trkpt.length;
        joined.replaceTrackPoints(n, n, segment.trkpt, speed, startTime, removeGaps);
    }
    return joined;
}

/**
 * Merges the selected files, tracks or segments into the first of them in the user's file order; the
 * merged parts keep that order. The selection must hold one kind of part: files, tracks or segments.
 */
export function mergeIntoFirst(draft: DraftMap, mergeTraces: boolean, removeGaps: boolean): void {
    const visits: Visit[] = [];
    walkSelection(
        draft,
        (_file, fileId, level, items) => {
            if (MERGED_LEVELS.includes(level)) visits.push({ fileId, level, items });
        },
        false,
    );
    if (visits.length === 0) return;
    const levels = new Set(visits.map((visit) => visit.level));
    if (levels.size > 1) {
        toast.error(storeText('merge_mixed_levels'));
        return;
    }
    const level = visits[0].level;
    if (level === ListLevel.FILE) mergeFiles(draft, visits, mergeTraces, removeGaps);
    else if (level === ListLevel.TRACK) mergeTracks(draft, visits, mergeTraces, removeGaps);
    else mergeSegments(draft, visits, mergeTraces, removeGaps);
}

function mergeFiles(draft: DraftMap, visits: Visit[], mergeTraces: boolean, removeGaps: boolean): void {
    let tracks: Track[] = [];
    const waypoints: Waypoint[] = [];
    for (const { fileId } of visits) {
        const document = currentDocument(fileId);
        if (!document) continue;
        tracks.push(...document.trk.map((track) => track.clone()));
        for (const waypoint of document.wpt) {
            if (!waypoints.some((kept) => kept.equals(waypoint))) waypoints.push(waypoint.clone());
        }
    }
    if (mergeTraces && tracks.length > 0 && tracks[0].trkseg.length > 0) {
        const joined = joinSegments(
            tracks.flatMap((track) => track.trkseg),
            removeGaps,
        );
        const first = tracks[0];
        first.replaceTrackSegments(0, first.trkseg.length - 1, [joined]);
        tracks = [first];
    }
    const [target, ...others] = visits.map((visit) => visit.fileId);
    for (const id of others) draft.delete(id);
    const file = draft.get(target);
    if (!file) return;
    file.trk = tracks;
    file.wpt = waypoints;
}

function mergeTracks(draft: DraftMap, visits: Visit[], mergeTraces: boolean, removeGaps: boolean): void {
    let segments: TrackSegment[] = [];
    for (const { fileId, items } of visits) {
        const document = currentDocument(fileId);
        for (const t of trackIndices(items)) {
            segments.push(...(document?.trk[t]?.trkseg.map((segment) => segment.clone()) ?? []));
        }
    }
    if (mergeTraces && segments.length > 0) segments = [joinSegments(segments, removeGaps)];
    const targetFile = visits[0].fileId;
    const targetTrack = trackIndices(visits[0].items)[0];
    for (const { fileId, items } of visits) {
        const file = draft.get(fileId);
        if (!file) continue;
        for (const t of trackIndices(items).reverse()) {
            if (fileId === targetFile && t === targetTrack) continue;
            if (file.trk[t]) file.replaceTracks(t, t, []);
        }
    }
    const track = draft.get(targetFile)?.trk[targetTrack];
    if (track) track.replaceTrackSegments(0, track.trkseg.length - 1, segments);
}

function mergeSegments(draft: DraftMap, visits: Visit[], mergeTraces: boolean, removeGaps: boolean): void {
    // Segments of one file may come in groups per track: put each file's in document order.
    const byFile = new Map<string, ListTrackSegmentItem[]>();
    for (const { fileId, items } of visits) {
        const list = byFile.get(fileId) ?? [];
        list.push(...(items as ListTrackSegmentItem[]));
        byFile.set(fileId, list);
    }
    for (const list of byFile.values()) {
        list.sort((a, b) => a.trackIndex - b.trackIndex || a.segmentIndex - b.segmentIndex);
    }
    let segments: TrackSegment[] = [];
    for (const [fileId, items] of byFile) {
        const document = currentDocument(fileId);
        for (const item of items) {
            const segment = document?.trk[item.trackIndex]?.trkseg[item.segmentIndex];
            if (segment) segments.push(segment.clone());
        }
    }
    if (mergeTraces && segments.length > 0) segments = [joinSegments(segments, removeGaps)];
    const [targetFile, targetItems] = byFile.entries().next().value as [string, ListTrackSegmentItem[]];
    const target = targetItems[0];
    for (const [fileId, items] of byFile) {
        const file = draft.get(fileId);
        if (!file) continue;
        for (const item of [...items].reverse()) {
            if (file.trk[item.trackIndex]?.trkseg[item.segmentIndex]) {
                file.replaceTrackSegments(item.trackIndex, item.segmentIndex, item.segmentIndex, []);
            }
        }
    }
    const file = draft.get(targetFile);
    if (file?.trk[target.trackIndex]) {
        file.replaceTrackSegments(target.trackIndex, target.segmentIndex, target.segmentIndex - 1, segments);
    }
    removeEmptiedTracks(draft, byFile);
}

/** Tracks that gave all their segments to the merge go too. */
function removeEmptiedTracks(draft: DraftMap, byFile: Map<string, ListTrackSegmentItem[]>): void {
    for (const [fileId, items] of byFile) {
        const file = draft.get(fileId);
        if (!file) continue;
        const touched = [...new Set(items.map((item) => item.trackIndex))].sort((a, b) => b - a);
        for (const t of touched) {
            if (file.trk[t] && file.trk[t].trkseg.length === 0) file.replaceTracks(t, t, []);
        }
    }
}
