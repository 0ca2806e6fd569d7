import { describe, expect, it } from 'vitest';
import { getClosestTrackSegments, type StatisticsSource } from '../src/closest-segments';
import { GPXFile } from '../src/file';
import { ListTrackSegmentItem } from '../src/items';
import { GPXStatisticsGroup } from '../src/statistics';
import { TrackSegment } from '../src/segment';
import { Track } from '../src/track';
import { point } from './points';

/** A file of tracks of segments, each segment given as [lat, lon] pairs. */
function file(...tracks: [number, number][][][]): GPXFile {
    const f = new GPXFile();
    f._data.id = 'gpx-1';
    f.trk = tracks.map((segments) => {
        const track = new Track();
        track.trkseg = segments.map((positions) => {
            const segment = new TrackSegment();
            segment.trkpt = positions.map(([lat, lon]) => point(lat, lon));
            return segment;
        });
        return track;
    });
    return f;
}

/** Statistics of one segment per segment item, as the document store gives them. */
function statisticsOf(f: GPXFile): StatisticsSource & { asked: string[] } {
    const asked: string[] = [];
    return {
        asked,
        getStatisticsFor(item) {
            const segment = item as ListTrackSegmentItem;
            asked.push(segment.getFullId());
            const group = new GPXStatisticsGroup();
            group.add(f.getSegment(segment.trackIndex, segment.segmentIndex).getStatistics());
            return group;
        },
    };
}

describe('getClosestTrackSegments', () => {
    it('two segments crossing at the location are both returned', () => {
        const f = file(
            [
                [
                    [-0.01, 0],
                    [0, 0],
                    [0.01, 0],
                ],
            ],
            [
                [
                    [0, -0.01],
                    [0, 0],
                    [0, 0.01],
                ],
            ],
        );
        expect(getClosestTrackSegments(f, statisticsOf(f), { lat: 0, lon: 0 })).toEqual([
            [0, 0],
            [1, 0],
        ]);
    });

    it('returns the segment of the nearest point', () => {
        const f = file(
            [
                [
                    [0, 0],
                    [0, 0.01],
                ],
                [
                    [0.02, 0],
                    [0.02, 0.01],
                ],
            ],
            [[[0.05, 0.05]]],
        );
        expect(getClosestTrackSegments(f, statisticsOf(f), { lat: 0.019, lon: 0.004 })).toEqual([[0, 1]]);
    });

    it('does not look into segments whose box is farther than the best point', () => {
        const f = file(
            [
                [
                    [0, 0],
                    [0, 0.01],
                ],
            ],
            [
                [
                    [1, 1],
                    [1.01, 1.01],
                ],
            ],
            [[]],
        );
        const statistics = statisticsOf(f);
        expect(getClosestTrackSegments(f, statistics, { lat: 0, lon: 0.001 })).toEqual([[0, 0]]);
        expect(statistics.asked).toEqual(['gpx-1-track-0--0', 'gpx-1-track-1--0']);
    });

    it('lists a segment once per equally near point', () => {
        const f = file([
            [
                [0, -0.001],
                [0, 0.001],
            ],
        ]);
        expect(getClosestTrackSegments(f, statisticsOf(f), { lat: 0, lon: 0 })).toEqual([
            [0, 0],
            [0, 0],
        ]);
    });

    it('a file without points has no closest segment', () => {
        const f = file([[]]);
        expect(getClosestTrackSegments(f, statisticsOf(f), { lat: 0, lon: 0 })).toEqual([]);
    });
});
