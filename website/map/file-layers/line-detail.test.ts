import { FULL_DETAIL_LEVEL, givenLineWeights, parseGPX, reversalOf, TrackPoint, TrackSegment } from 'gpx';
import { readInWorker } from '../../store/test/read-in-worker';
import { describe, expect, it } from 'vitest';
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { detailLevel, fileDetailLevel, lineGeometry, WHOLE_LINES_POINTS } from './line-detail';

const point = (lon: number, lat: number) => new TrackPoint({ attributes: { lat, lon } });
/** `count` points evenly along a line from (lon0, lat0) to (lon1, lat1). */
const straight = (count: number, lon0: number, lat0: number, lon1: number, lat1: number) =>
    Array.from({ length: count }, (_, k) =>
        point(lon0 + ((lon1 - lon0) * k) / (count - 1), lat0 + ((lat1 - lat0) * k) / (count - 1)),
    );
const segmentsOf = (text: string) => parseGPX(text).trk.flatMap((track) => track.trkseg);
const segmentOf = (points: TrackPoint[]) => Object.assign(new TrackSegment(), { trkpt: points });
const coordinatesOf = (points: TrackPoint[]) => points.map((p) => [p.attributes.lon, p.attributes.lat]);

/** Web Mercator in screen pixels at a zoom (512-pixel tiles). */
const project = ([lon, lat]: number[], zoom: number): [number, number] => {
    const size = 512 * 2 ** zoom;
    const sin = Math.sin((lat * Math.PI) / 180);
    return [(lon / 360 + 0.5) * size, (0.5 - Math.log((1 + sin) / (1 - sin)) / (4 * Math.PI)) * size];
};
const distanceToSegment = (p: number[], a: number[], b: number[]) => {
    const [dx, dy] = [b[0] - a[0], b[1] - a[1]];
    const t = dx === 0 && dy === 0 ? 0 : ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy);
    const c = Math.max(0, Math.min(1, t));
    return Math.hypot(p[0] - a[0] - c * dx, p[1] - a[1] - c * dy);
};

/** The largest distance, in pixels at `zoom`, of any point of the full line from the drawn one. */
function largestDeviation(full: number[][], drawn: number[][], zoom: number): number {
    let worst = 0;
    let next = 0; // index into drawn of the next kept point
    for (const position of full) {
        if (next < drawn.length && position[0] === drawn[next][0] && position[1] === drawn[next][1]) {
            next++;
            continue;
        }
        const a = project(drawn[next - 1], zoom);
        const b = project(drawn[next], zoom);
        worst = Math.max(worst, distanceToSegment(project(position, zoom), a, b));
    }
    return worst;
}

// A 10 km line east from Ljubljana with a 100 m spike sideways at its middle (one pixel is about 2.4 km
// wide at zoom 5, 75 m at zoom 10, 0.6 m at zoom 17).
const spiked = () => {
    const points = straight(1001, 14.5, 46.05, 14.63, 46.05);
    points[500] = point(14.565, 46.0509);
    return points;
};
// A zigzag 5 cm to either side of its course: noise no zoom short of full detail shows.
const jittered = () =>
    Array.from({ length: 400 }, (_, k) => point(14.5 + k * 1e-5, 46.05 + (k % 2 === 0 ? 4.5e-7 : -4.5e-7)));

describe('the line at each detail level', () => {
    const cases: { name: string; points: () => TrackPoint[]; level: number; kept: number[] | 'all' }[] = [
        {
            name: 'a straight line keeps its end points',
            points: () => straight(500, 14.5, 46, 14.6, 46.1),
            level: 12,
            kept: [0, 499],
        },
        {
            name: 'a straight line keeps every point at full detail',
            points: () => straight(500, 14.5, 46, 14.6, 46.1),
            level: FULL_DETAIL_LEVEL,
            kept: 'all',
        },
        { name: 'a spike narrower than a pixel is left out', points: spiked, level: 5, kept: [0, 1000] },
        { name: 'a spike of a pixel and more is kept', points: spiked, level: 10, kept: [0, 499, 500, 501, 1000] },
        { name: 'a spike is kept at every finer level', points: spiked, level: 17, kept: [0, 499, 500, 501, 1000] },
        { name: 'noise below a pixel is left out', points: jittered, level: 14, kept: [0, 399] },
        { name: 'noise is back at full detail', points: jittered, level: FULL_DETAIL_LEVEL, kept: 'all' },
        { name: 'a single point', points: () => [point(14.5, 46)], level: 3, kept: [0] },
        { name: 'two points', points: () => [point(14.5, 46), point(14.5, 46)], level: 3, kept: [0, 1] },
        { name: 'no point', points: () => [], level: 3, kept: [] },
    ];
    it.each(cases)('$name (level $level)', ({ points, level, kept }) => {
        const list = points();
        const expected = coordinatesOf(kept === 'all' ? list : kept.map((k) => list[k]));
        expect(lineGeometry(list, level)).toEqual({ type: 'LineString', coordinates: expected });
    });

    it('keeps a real track within an eighth of a pixel at every level, with fewer points the farther out', () => {
        const file = parseGPX(readFileSync(resolve(realGPXDir, 'korita-zbevnica.gpx'), 'utf8'));
        const [points] = file.trk
            .flatMap((track) => track.trkseg.map((segment) => segment.trkpt))
            .sort((a, b) => b.length - a.length);
        expect(points.length).toBeGreaterThan(300);
        const full = coordinatesOf(points);
        let previous = 0;
        for (let level = 0; level <= FULL_DETAIL_LEVEL; level++) {
            const drawn = lineGeometry(points, level).coordinates;
            expect(drawn[0]).toEqual(full[0]);
            expect(drawn.at(-1)).toEqual(full.at(-1));
            expect(drawn.length).toBeGreaterThanOrEqual(previous);
            previous = drawn.length;
            // Each level is drawn for zooms up to it, so its own zoom is where it deviates most.
            expect(largestDeviation(full, drawn, level)).toBeLessThanOrEqual(0.125 + 1e-9);
        }
        expect(lineGeometry(points, 8).coordinates.length).toBeLessThan(full.length / 4);
        expect(lineGeometry(points, FULL_DETAIL_LEVEL).coordinates).toEqual(full);
    });

    it('computes a point list once: the same list at the same level gives the same line', () => {
        const list = spiked();
        const line = lineGeometry(list, 9);
        expect(lineGeometry(list, 9)).toBe(line);
        expect(lineGeometry([...list], 9)).not.toBe(line);
        expect(lineGeometry([...list], 9)).toEqual(line);
    });

    it('draws a reversed list as its original’s line backwards, within an eighth of a pixel at every level', () => {
        const lists = readdirSync(realGPXDir)
            .filter((name) => name.endsWith('.gpx'))
            .flatMap((name) => segmentsOf(readFileSync(resolve(realGPXDir, name), 'utf8')))
            .concat(segmentsOf(generateTrack(20_000)), [segmentOf(spiked()), segmentOf(jittered())]);
        expect(lists.length).toBeGreaterThan(10);
        for (const segment of lists) {
            segment.trkpt.forEach((point) => Object.freeze(point));
            const original = Object.freeze([...segment.trkpt]);
            segment.trkpt = original as TrackPoint[];
            segment._reverse();
            const reversed = segment.trkpt;
            expect(reversalOf(reversed)?.of).toBe(original);
            const full = coordinatesOf(reversed);
            for (let level = 0; level < FULL_DETAIL_LEVEL; level++) {
                // The original's detail is known first, as on the map; the reversed list's comes from it.
                const before = lineGeometry(original, level).coordinates;
                const drawn = lineGeometry(reversed, level).coordinates;
                // The very line shown before the reverse: Douglas–Peucker of the reversed points could break
                // a tie between two equally distant points the other way, which would move the line.
                expect(drawn).toEqual([...before].reverse());
                if (full.length > 0) expect(largestDeviation(full, drawn, level)).toBeLessThanOrEqual(0.125 + 1e-9);
            }
            expect(lineGeometry(reversed, FULL_DETAIL_LEVEL).coordinates).toEqual(full);
            // Reversed back: the original's line again, read from the reversed list's detail.
            segment._reverse();
            const again = segment.trkpt;
            expect(reversalOf(again)?.of).toBe(reversed);
            for (const level of [0, 9, FULL_DETAIL_LEVEL - 1])
                expect(lineGeometry(again, level).coordinates).toEqual(lineGeometry(original, level).coordinates);
        }
    });

    it('a file read off the page comes with its lines weighed there, as the page would weigh them', async () => {
        const texts = [
            generateTrack(20_000),
            readFileSync(resolve(realGPXDir, 'korita-zbevnica.gpx'), 'utf8'),
            readFileSync(resolve(realGPXDir, 'route.gpx'), 'utf8'),
        ];
        for (const text of texts) {
            const file = await readInWorker(text);
            for (const segment of file.trk.flatMap((track) => track.trkseg)) {
                const points = segment.trkpt;
                expect(givenLineWeights(points)).toHaveLength(points.length);
                const weighedHere = Object.freeze([...points]);
                for (let level = 0; level <= FULL_DETAIL_LEVEL; level++)
                    expect(lineGeometry(points, level)).toEqual(lineGeometry(weighedHere, level));
            }
        }
    });

    it('asks for the zoom rounded up, full detail from the source tiles’ last zoom on', () => {
        expect([0, 0.2, 5, 5.01, 12.7, 17.5, 18, 21, -1].map(detailLevel)).toEqual([0, 1, 5, 6, 13, 18, 18, 18, 0]);
    });

    it.each([
        { points: 871, zoom: 3, level: FULL_DETAIL_LEVEL },
        { points: WHOLE_LINES_POINTS, zoom: 11.08, level: FULL_DETAIL_LEVEL },
        { points: WHOLE_LINES_POINTS + 1, zoom: 11.08, level: 12 },
        { points: 100_000, zoom: 3, level: 3 },
        { points: 100_000, zoom: 19, level: FULL_DETAIL_LEVEL },
    ])('sends a file of $points points at zoom $zoom with detail $level', ({ points, zoom, level }) => {
        expect(fileDetailLevel(zoom, points)).toBe(level);
    });
});
