// Slope, aspect and elevation at any point, read from terrain tiles fetched once per reader.
import {
    decodeTerrainTile,
    hornSlopeAspect,
    pixelGroundSize,
    TERRAIN_TILE_SIZE,
    tilePosition,
    type ElevationGrid,
} from './terrarium';

export type GridLoader = (z: number, x: number, y: number) => Promise<ElevationGrid | undefined>;

export interface TerrainPoint {
    lat: number;
    lon: number;
}

export interface TerrainSample {
    slope: number;
    aspect: number;
    elevation: number;
}

const SIZE = TERRAIN_TILE_SIZE;

export class TerrainReader {
    readonly zoom: number;
    /** x + "/" + y → the shared fetch of that tile's grid (undefined when the tile is not available). */
    readonly tiles = new Map<string, Promise<ElevationGrid | undefined>>();
    /** Filled by `load`: x + "/" + y → the grid, or undefined for a missing tile. */
    readonly ready = new Map<string, ElevationGrid | undefined>();
    private readonly _loadGrid: GridLoader;

    constructor(zoom = 13, loadGrid: GridLoader = (z, x, y) => decodeTerrainTile(z, x, y)) {
        this.zoom = zoom;
        this._loadGrid = loadGrid;
    }

    tile(x: number, y: number): Promise<ElevationGrid | undefined> {
        const key = x + '/' + y;
        let pending = this.tiles.get(key);
        if (!pending) {
            pending = this._loadGrid(this.zoom, x, y).catch(() => undefined);
            this.tiles.set(key, pending);
        }
        return pending;
    }

    /** Fetches every tile within the radius of each point (every tile the radius touches, however wide). */
    async load(points: TerrainPoint[], radiusMetres = 0): Promise<void> {
        const wanted: Promise<unknown>[] = [];
        for (const point of points) {
            const d = radiusMetres / pixelGroundSize(point.lat, this.zoom) / SIZE;
            const { x: tx, y: ty } = tilePosition(point.lon, point.lat, this.zoom);
            for (let x = Math.floor(tx - d); x <= Math.floor(tx + d); x++) {
                for (let y = Math.floor(ty - d); y <= Math.floor(ty + d); y++) {
                    wanted.push(this.tile(x, y));
                }
            }
        }
        await Promise.all(wanted);
        for (const [key, pending] of this.tiles) this.ready.set(key, await pending);
    }

    /** Elevation at a global pixel of the zoom level; NaN when its tile is not ready or had no data. */
    pixel(px: number, py: number): number {
        const tx = Math.floor(px / SIZE);
        const ty = Math.floor(py / SIZE);
        const grid = this.ready.get(tx + '/' + ty);
        if (!grid) return NaN;
        return grid[(py - ty * SIZE) * SIZE + (px - tx * SIZE)];
    }

    at(lat: number, lon: number): TerrainSample | undefined {
        const { x, y } = tilePosition(lon, lat, this.zoom);
        const px = Math.floor(x * SIZE);
        const py = Math.floor(y * SIZE);
        const e = this.pixel(px, py);
        if (Number.isNaN(e)) return undefined;
        const n = (dx: number, dy: number) => {
            const v = this.pixel(px + dx, py + dy);
            return Number.isNaN(v) ? e : v;
        };
        const { slope, aspect } = hornSlopeAspect(
            n(-1, -1),
            n(0, -1),
            n(1, -1),
            n(-1, 0),
            n(1, 0),
            n(-1, 1),
            n(0, 1),
            n(1, 1),
            pixelGroundSize(lat, this.zoom),
        );
        return { slope, aspect, elevation: e };
    }
}
