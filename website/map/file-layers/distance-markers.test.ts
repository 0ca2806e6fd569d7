import { featureFilter } from '@maplibre/maplibre-gl-style-spec';
import { GPXStatisticsGroup, TrackPoint, TrackSegment, haversineDistance } from 'gpx';
import { describe, expect, it } from 'vitest';
import { distanceLevel, distanceMarkerFeatures, distanceMarkerFilter } from './distance-markers';

/** A straight track eastwards along the equator, one point every `stepKm`, `lengthKm` long. */
function statisticsAlong(lengthKm: number, stepKm: number) {
    const kmPerDegree = haversineDistance({ lat: 0, lon: 0 }, { lat: 0, lon: 1 }) / 1000;
    const count = Math.round(lengthKm / stepKm);
    const points = Array.from(
        { length: count + 1 },
        (_, i) => new TrackPoint({ attributes: { lat: 0, lon: (i * stepKm) / kmPerDegree } }),
    );
    const group = new GPXStatisticsGroup<TrackPoint>();
    group.add(new TrackSegment({ trkpt: points }).getStatistics());
    return { group, kmPerDegree };
}

describe('distance markers', () => {
    it('12.5 km in kilometres: labels 1 to 12, with their levels', () => {
        const { group } = statisticsAlong(12.5, 0.1);
        const features = distanceMarkerFeatures(group, 1).features;
        expect(features.map((f) => f.properties!.distance)).toEqual([
            '1',
            '2',
            '3',
            '4',
            '5',
            '6',
            '7',
            '8',
            '9',
            '10',
            '11',
            '12',
        ]);
        expect(features[4].properties!.level).toBe(5);
        expect(features[9].properties!.level).toBe(10);
        expect(features[0].properties!.level).toBe(1);
    });

    it('a sparse track gets every label at its own place, also two between the same two points', () => {
        const { group, kmPerDegree } = statisticsAlong(5, 2.5);
        const features = distanceMarkerFeatures(group, 1).features;
        expect(features.map((f) => f.properties!.distance)).toEqual(['1', '2', '3', '4', '5']);
        const placedKm = features.map((f) => (f.geometry.coordinates[0] as number) * kmPerDegree);
        placedKm.forEach((km, i) => expect(km).toBeCloseTo(i + 1, 2));
    });

    it('miles place a label every 1.609 km', () => {
        const { group, kmPerDegree } = statisticsAlong(5, 0.05);
        const features = distanceMarkerFeatures(group, 1.60934).features;
        expect(features).toHaveLength(3);
        expect((features[0].geometry.coordinates[0] as number) * kmPerDegree).toBeCloseTo(1.60934, 2);
    });

    it('nothing selected: no labels', () => {
        expect(distanceMarkerFeatures(new GPXStatisticsGroup(), 1).features).toEqual([]);
    });

    it.each([
        [100, 100],
        [50, 50],
        [75, 25],
        [30, 10],
        [15, 5],
        [7, 1],
    ])('label %i has level %i', (n, level) => {
        expect(distanceLevel(n)).toBe(level);
    });

    it.each([
        [25, 9, true],
        [25, 10, false],
        [25, 11, true],
        [25, 7, false],
        [100, 0, true],
        [50, 6, false],
        [50, 7, true],
        [10, 10, true],
        [5, 10, false],
        [1, 12, false],
        [1, 13, true],
    ])('level %i at zoom %i shows: %s', (level, zoom, shown) => {
        const filter = featureFilter(distanceMarkerFilter, 'layers[0].filter');
        expect(filter.filter({ zoom }, { type: 1, properties: { level }, geometry: [] } as never)).toBe(shown);
    });
});
