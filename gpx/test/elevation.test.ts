import { PNG } from 'pngjs';
import { describe, expect, it } from 'vitest';
import { getElevation, terrariumElevation, type TerrainTileSource, type TileImage } from '../src/elevation';
import { GPXFile } from '../src/file';
import { lonLatToTileFraction } from '../src/geo';

const SIZE = 8;
const ZOOM = 12;

/** Terrarium pixel bytes of an elevation in metres. */
function encode(elevation: number): [number, number, number] {
    const v = elevation + 32768;
    const r = Math.floor(v / 256);
    const g = Math.floor(v - r * 256);
    const b = Math.round((v - r * 256 - g) * 256);
    return [r, g, b];
}

/** A PNG tile whose pixel (i, j) encodes 1000 + 10 i + 100 j metres (and a quarter metre). */
function terrariumTile(size = SIZE): Buffer {
    const png = new PNG({ width: size, height: size });
    for (let j = 0; j < size; j++) {
        for (let i = 0; i < size; i++) {
            const [r, g, b] = encode(1000.25 + 10 * i + 100 * j);
            png.data.set([r, g, b, 255], (j * size + i) * 4);
        }
    }
    return PNG.sync.write(png);
}

const decodePNG = async (data: Buffer): Promise<TileImage> => PNG.sync.read(data);

/** Serves one tile at (x, y); every other address fails like a network without the tile. */
function source(
    x: number,
    y: number,
    tile: Buffer = terrariumTile(),
    requested: string[] = [],
): TerrainTileSource<Buffer> {
    return {
        url: 'http://127.0.0.1/terrain/{z}/{x}/{y}.png',
        fetchTile: async (url) => {
            requested.push(url);
            if (url === `http://127.0.0.1/terrain/${ZOOM}/${x}/${y}.png`) return tile;
            throw new Error('no tile');
        },
        decode: decodePNG,
    };
}

/** The position of fractional pixel (px, py) in the tile that holds (14.5, 46.05). */
function at(px: number, py: number) {
    const [x, y] = lonLatToTileFraction(14.5, 46.05, ZOOM);
    const tx = Math.floor(x);
    const ty = Math.floor(y);
    const X = tx + px / SIZE;
    const Y = ty + py / SIZE;
    const n = 2 ** ZOOM;
    const lon = (X / n - 0.5) * 360;
    const lat = (Math.atan(Math.sinh(Math.PI * (1 - (2 * Y) / n))) * 180) / Math.PI;
    return { point: { lat, lon }, tx, ty };
}

describe('terrariumElevation', () => {
    it.each([
        [128, 0, 0, 0],
        [0, 0, 0, -32768],
        [131, 232, 64, 1000.25],
    ])('R %i G %i B %i is %f m', (r, g, b, metres) => {
        expect(terrariumElevation(r, g, b)).toBe(metres);
    });
});

describe('getElevation', () => {
    const { tx, ty } = at(0, 0);

    it.each([
        ['a pixel corner', 2, 3, 1000.25 + 20 + 300],
        ['between four pixels', 2.5, 3.25, 1000.25 + 25 + 325],
        ['the bottom-right pixel, used for all four neighbours', 7.6, 7.9, 1000.25 + 70 + 700],
        ['the last column, interpolated down the rows', 7.5, 2.5, 1000.25 + 70 + 250],
    ])('reads the encoded heights at %s with bilinear interpolation', async (_name, px, py, metres) => {
        const [elevation] = await getElevation([at(px, py).point], ZOOM, SIZE, source(tx, ty));
        expect(elevation).toBeCloseTo(metres, 4);
    });

    it('takes track points and waypoints by their coordinates and answers in input order', async () => {
        const a = at(1, 1).point;
        const b = at(4, 4).point;
        const elevations = await getElevation([{ attributes: b }, a, { attributes: a }], ZOOM, SIZE, source(tx, ty));
        expect(elevations.map((e) => e && Math.round(e))).toEqual([1440, 1110, 1110]);
    });

    it('requests each tile once', async () => {
        const requested: string[] = [];
        await getElevation([at(1, 1).point, at(2, 2).point], ZOOM, SIZE, source(tx, ty, terrariumTile(), requested));
        expect(requested).toEqual([`http://127.0.0.1/terrain/${ZOOM}/${tx}/${ty}.png`]);
    });

    it.each<[string, TerrainTileSource<Buffer>]>([
        ['cannot be fetched', source(tx + 1, ty)],
        ['is empty', { ...source(tx, ty), fetchTile: async () => Buffer.alloc(0) }],
        ['is not an image', { ...source(tx, ty, Buffer.from('not a png')) }],
        ['has another size', source(tx, ty, terrariumTile(4))],
    ])('a tile that %s gives an unknown elevation, not 0 m', async (_name, tiles) => {
        const elevations = await getElevation([at(1, 1).point], ZOOM, SIZE, tiles);
        expect(elevations).toEqual([undefined]);
    });

    it('a point of another tile is unknown while the rest are read', async () => {
        const far = { lat: -33.9, lon: 18.4 };
        const elevations = await getElevation([far, at(0, 0).point], ZOOM, SIZE, source(tx, ty));
        expect(elevations[0]).toBeUndefined();
        expect(elevations[1]).toBeCloseTo(1000.25, 4);
    });

    it('without a tile source every elevation is unknown', async () => {
        expect(await getElevation([at(0, 0).point], ZOOM, SIZE, undefined)).toEqual([undefined]);
    });
});

describe('elevations given to a document', () => {
    it('an unknown elevation keeps the point’s own, a known one replaces it', () => {
        const file = new GPXFile({
            trk: [
                {
                    trkseg: [
                        {
                            trkpt: [
                                { attributes: { lat: 0, lon: 0 }, ele: 1500 },
                                { attributes: { lat: 0, lon: 0.001 }, ele: 1510 },
                            ],
                        },
                    ],
                },
            ],
            wpt: [{ attributes: { lat: 0, lon: 0 } }],
        });
        const elevations = [undefined, 1512, undefined, 7];
        file.addElevation(elevations);
        expect(file.getTrackPoints().map((p) => p.ele)).toEqual([1500, 1512]);
        expect(file.wpt[0].ele).toBeUndefined();
        expect(elevations).toEqual([7]);
    });
});
