import { getClosestTrackSegments, type GPXFile, type Track, type Waypoint } from 'gpx';
import type { DraftFile, DraftMap } from '../history/file-action-manager';
import { currentDocument, getFileIds, statisticsOf } from './documents';

const numbered = (name: string, k: number): string => `${name} (${k})`;

/** A copy of the track holding only its segment s, named with k when the track has a name. */
function trackWithSegment(track: Track, s: number, k: number): Track {
    const copy = track.clone();
    copy.replaceTrackSegments(0, copy.trkseg.length - 1, [track.trkseg[s].clone()]);
    if (track.name) copy.name = numbered(track.name, k);
    return copy;
}

/** How many separate parts a file has: its tracks, or the segments of its only track. */
function partCount(file: GPXFile): number {
    return file.trk.length > 1 ? file.trk.length : (file.trk[0]?.trkseg.length ?? 0);
}

/**
 * Replaces a file by one file per track (several tracks) or per segment (one track). Each waypoint goes
 * with the parts nearest to it; one that is near no part goes to the first new file. A file with fewer
 * than two parts stays as it is.
 */
export function extractFile(draft: DraftMap, fileId: string): void {
    const document = currentDocument(fileId);
    if (!document || partCount(document) < 2) return;
    const statistics = statisticsOf(fileId, document);
    const closest = document.wpt.map((waypoint) => getClosestTrackSegments(document, statistics, waypoint));
    const fileName = document.metadata.name ?? '';
    const parts: { tracks: Track[]; name: string; takes: (segments: [number, number][]) => boolean }[] = [];
    if (document.trk.length > 1) {
        document.trk.forEach((track, d) => {
            parts.push({
                tracks: track.trkseg.map((_, s) => trackWithSegment(track, s, s + 1)),
                name: track.name ?? numbered(fileName, d + 1),
                takes: (segments) => segments.some(([t]) => t === d),
            });
        });
    } else {
        const track = document.trk[0];
        track.trkseg.forEach((_, d) => {
            const copy = track.clone();
            copy.replaceTrackSegments(0, copy.trkseg.length - 1, [track.trkseg[d].clone()]);
            parts.push({
                tracks: [copy],
                name: numbered(track.name ?? fileName, d + 1),
                takes: (segments) => segments.some(([t, s]) => t === 0 && s === d),
            });
        });
    }
    const ids = getFileIds(parts.length, draft.keys());
    parts.forEach((part, k) => {
        const file = document.clone();
        file.trk = part.tracks;
        file.wpt = document.wpt
            .filter((_, w) => part.takes(closest[w]) || (k === 0 && closest[w].length === 0))
            .map((waypoint: Waypoint) => waypoint.clone());
        file.metadata.name = part.name;
        draft.set(ids[k], file);
    });
    draft.delete(fileId);
}

/** Replaces each listed track (highest index first) by one track per segment. */
export function extractTracks(file: DraftFile, fileId: string, indices: number[]): void {
    const document = currentDocument(fileId);
    for (const t of indices) {
        const track = document?.trk[t];
        if (!track || track.trkseg.length < 2) continue;
        file.replaceTracks(
            t,
            t,
            track.trkseg.map((_, s) => trackWithSegment(track, s, s + 1)),
        );
    }
}
