import type { GPXFile } from './file';
import { coordinatesOf, haversineDistance, pointToSegmentDistance, type Located } from './geo';
import { ListTrackSegmentItem, type ListItem } from './items';
import type { BoundingBox, GPXStatisticsGroup } from './statistics';

/** What the closest-segment search needs of a document's statistics: the statistics of an item. */
export interface StatisticsSource {
    getStatisticsFor(item: ListItem): GPXStatisticsGroup<any>;
}

/** 0 inside the box (edges included), else the distance in metres to the nearest of its four edges. */
function distanceToBox(location: Located, { southWest, northEast }: BoundingBox): number {
    const p = coordinatesOf(location);
    if (southWest.lat <= p.lat && p.lat <= northEast.lat && southWest.lon <= p.lon && p.lon <= northEast.lon) return 0;
    const northWest = { lat: northEast.lat, lon: southWest.lon };
    const southEast = { lat: southWest.lat, lon: northEast.lon };
    return Math.min(
        pointToSegmentDistance(northWest, northEast, p),
        pointToSegmentDistance(northEast, southEast, p),
        pointToSegmentDistance(southEast, southWest, p),
        pointToSegmentDistance(southWest, northWest, p),
    );
}

/**
 * The segments [trackIndex, segmentIndex] holding the point nearest to the location; segments with equally
 * near points are all listed (a segment once per such point). Segments are visited nearest box first, and
 * the search stops at a box farther than the best point found.
 */
export function getClosestTrackSegments(
    file: GPXFile,
    statistics: StatisticsSource,
    location: Located,
): [number, number][] {
    const fileId = file._data.id ?? '';
    const candidates: { trackIndex: number; segmentIndex: number; distance: number }[] = [];
    file.forEachSegment((segment, trackIndex, segmentIndex) => {
        if (segment.trkpt.length === 0) return;
        const bounds = statistics.getStatisticsFor(new ListTrackSegmentItem(fileId, trackIndex, segmentIndex)).global
            .bounds;
        candidates.push({ trackIndex, segmentIndex, distance: distanceToBox(location, bounds) });
    });
    candidates.sort((a, b) => a.distance - b.distance);

    let best = Infinity;
    let answers: [number, number][] = [];
    for (const { trackIndex, segmentIndex, distance } of candidates) {
        if (distance > best) break;
        for (const point of file.getSegment(trackIndex, segmentIndex).trkpt) {
            const d = haversineDistance(point, location);
            if (d < best) {
                best = d;
                answers = [[trackIndex, segmentIndex]];
            } else if (d === best) {
                answers.push([trackIndex, segmentIndex]);
            }
        }
    }
    return answers;
}
