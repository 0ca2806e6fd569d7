// The classification of a sample over synthetic terrain: every place answers slope, aspect and elevation
// from a rule written in metres east (u) and north (v) of the sample.
import { describe, expect, it } from 'vitest';
import type { TerrainSample } from '../../map/terrain/reader';
import type { RouteSample } from '../../tools/travel/travel-time';
import { lineSamples } from '../test/samples';
import { analyzeAvalancheTerrain, type TerrainLookup } from './terrain-analysis';

const ORIGIN = { lat: 46.5, lon: 8.0 };
const M = 111_320;
const tan = (degrees: number) => Math.tan((degrees * Math.PI) / 180);

type Scene = (u: number, v: number) => TerrainSample | undefined;

class SyntheticTerrain implements TerrainLookup {
    loads: { points: number; radius: number }[] = [];
    constructor(private readonly scene: Scene) {}
    async load(points: { lat: number; lon: number }[], radiusMetres: number) {
        this.loads.push({ points: points.length, radius: radiusMetres });
    }
    at(lat: number, lon: number) {
        const v = (lat - ORIGIN.lat) * M;
        const u = (lon - ORIGIN.lon) * M * Math.cos((ORIGIN.lat * Math.PI) / 180);
        return this.scene(Math.round(u * 1000) / 1000, Math.round(v * 1000) / 1000);
    }
}

const flat = (elevation = 1000): TerrainSample => ({ slope: 0, aspect: 0, elevation });

/** Flat ground at 1000 m with a slope rising north from `foot` metres (facing south unless told). */
function slopeNorth(foot: number, slope: number, options: { aspect?: number; strip?: number } = {}): Scene {
    return (u, v) => {
        if (v < foot || Math.abs(u) > (options.strip ?? Infinity)) return flat();
        return { slope, aspect: options.aspect ?? 180, elevation: 1000 + (v - foot) * tan(slope) };
    };
}

/** The route's first sample at ORIGIN (with an elevation of its own or none) and one 50 m north. */
function route(ele?: number): RouteSample[] {
    const second = { lat: ORIGIN.lat + 50 / M, lon: ORIGIN.lon, km: 0.05, index: 1 };
    return [{ ...ORIGIN, km: 0, index: 0, ...(ele === undefined ? {} : { ele }) }, second];
}

describe('a sample of the route', () => {
    it.each<[string, Scene, number | undefined, string, object | undefined]>([
        ['on a 32° slope is steep', () => ({ slope: 32, aspect: 180, elevation: 1000 }), 900, 'steep', undefined],
        [
            'on a 32° slope is steep whatever lies above it',
            (u, v) =>
                v > 100 ? { slope: 45, aspect: 180, elevation: 1400 } : { slope: 32, aspect: 90, elevation: 1000 },
            900,
            'steep',
            { slope: 45 },
        ],
        [
            'on flat ground below a 40° slope facing it is in its runout',
            slopeNorth(120, 40),
            900,
            'runout',
            // The first distance from which the slope rises 22° or more seen from the sample.
            { slope: 40, aspect: 180, distance: 240, elevation: 1000 + 120 * tan(40) },
        ],
        ['below the same slope facing away is safe', slopeNorth(120, 40, { aspect: 0 }), 900, 'safe', undefined],
        [
            'below a slope facing 60° off is exposed',
            slopeNorth(120, 40, { aspect: 240, strip: 10 }),
            900,
            'runout',
            { slope: 40 },
        ],
        [
            'below a slope facing 61° off is safe',
            slopeNorth(120, 40, { aspect: 241, strip: 10 }),
            900,
            'safe',
            undefined,
        ],
        [
            'below a 38° slope 300 m away rising only 20° seen from it is safe',
            (u, v) => (v >= 300 ? { slope: 38, aspect: 180, elevation: 1000 + v * tan(20) } : flat()),
            900,
            'safe',
            undefined,
        ],
        [
            'below the same slope rising 23° is exposed',
            (u, v) => (v >= 300 ? { slope: 38, aspect: 180, elevation: 1000 + v * tan(23) } : flat()),
            900,
            'runout',
            { slope: 38, distance: 300 },
        ],
        ['below a cliff steeper than 55° is safe', slopeNorth(60, 60), 900, 'safe', undefined],
        ['below a 29° slope is safe', slopeNorth(30, 29), 900, 'safe', undefined],
        [
            'below two slopes, the steeper counts',
            (u, v) =>
                v >= 60
                    ? { slope: 35, aspect: 180, elevation: 1000 + (v - 60) * tan(35) }
                    : v <= -60
                      ? { slope: 45, aspect: 0, elevation: 1000 + (-v - 60) * tan(45) }
                      : flat(),
            900,
            'runout',
            { slope: 45, aspect: 0 },
        ],
        ['on a 27° slope is gentle', () => ({ slope: 27, aspect: 90, elevation: 1000 }), 900, 'gentle', undefined],
        [
            'on a 25° slope is gentle, 24.9° safe',
            (u, v) => ({ slope: v < 10 ? 25 : 24.9, aspect: 0, elevation: 1000 }),
            900,
            'gentle',
            undefined,
        ],
        ['on flat ground is safe', () => flat(), 900, 'safe', undefined],
        ['without terrain data is no data, not safe', () => undefined, 900, 'nodata', undefined],
        [
            'without terrain at itself but below a slope that reaches it (its own elevation) is exposed',
            (u, v) => (Math.abs(v) < 20 ? undefined : slopeNorth(120, 40)(u, v)),
            1000,
            'runout',
            { slope: 40, distance: 240 },
        ],
        [
            'without terrain and without an elevation of its own cannot be judged: no data',
            (u, v) => (Math.abs(v) < 20 ? undefined : slopeNorth(120, 40)(u, v)),
            undefined,
            'nodata',
            undefined,
        ],
    ])('%s', async (_case, scene, ele, zone, above) => {
        const [sample] = await analyzeAvalancheTerrain(route(ele), new SyntheticTerrain(scene));
        expect(sample.zone).toBe(zone);
        if (above) expect(sample.above).toMatchObject(above);
        else if (zone !== 'steep') expect(sample.above).toBeUndefined();
    });

    it('keeps no data as none: no slope, no aspect, the route elevation if any', async () => {
        const [withEle, none] = await Promise.all([
            analyzeAvalancheTerrain(route(1234), new SyntheticTerrain(() => undefined)),
            analyzeAvalancheTerrain(route(), new SyntheticTerrain(() => undefined)),
        ]);
        expect(withEle[0]).toMatchObject({ slope: undefined, aspect: undefined, elevation: 1234, zone: 'nodata' });
        expect(none[0]).toMatchObject({ slope: undefined, elevation: undefined, zone: 'nodata' });
    });
});

describe('the analysis of a route', () => {
    it('reads every 50 m after loading the terrain 500 m around the samples', async () => {
        const terrain = new SyntheticTerrain(() => flat());
        const samples = await analyzeAvalancheTerrain(lineSamples(ORIGIN, 2, 0.01), terrain);
        // The first route sample at or after each multiple of 50 m (the multiples add up with rounding errors).
        samples.forEach((sample, i) => expect(sample.km - i * 0.05).toBeGreaterThanOrEqual(-1e-9));
        samples.forEach((sample, i) => expect(sample.km - i * 0.05).toBeLessThan(0.0101));
        expect(samples.map((s) => s.index).slice(0, 3)).toEqual([0, 5, 10]);
        expect(terrain.loads).toEqual([{ points: samples.length, radius: 500 }]);
        expect(samples.length).toBeGreaterThanOrEqual(40);
    });

    it('gives nothing for fewer than two samples', async () => {
        const terrain = new SyntheticTerrain(() => flat());
        expect(await analyzeAvalancheTerrain(lineSamples(ORIGIN, 0, 0.01), terrain)).toEqual([]);
        expect(terrain.loads).toEqual([]);
    });
});
