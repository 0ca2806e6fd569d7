// Web-mercator tile numbering and the tiles of an area's shape: a box, a region's outline or a corridor
// along a route.

export type Bounds = [west: number, south: number, east: number, north: number];
export type Tile = [x: number, y: number];

/** The renderer's world stops at this latitude; boxes that reach beyond it use the last row. */
export const MAX_MERCATOR_LAT = 85.0511287798066;

export type OfflineAreaShape =
    | { polygons: number[][][][]; bounds: Bounds }
    | { bounds: Bounds }
    | { points: { lat: number; lon: number }[]; bufferKm: number };

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

/** A longitude folded into [-180, 180]; 180 itself stays the east edge of the world. */
function foldLongitude(lon: number): number {
    if (lon >= -180 && lon <= 180) return lon;
    return ((((lon + 180) % 360) + 360) % 360) - 180;
}

export function lonToTileX(lon: number, z: number): number {
    const n = 2 ** z;
    return clamp(Math.floor(((foldLongitude(lon) + 180) / 360) * n), 0, n - 1);
}

export function latToTileY(lat: number, z: number): number {
    const n = 2 ** z;
    const phi = (clamp(lat, -MAX_MERCATOR_LAT, MAX_MERCATOR_LAT) * Math.PI) / 180;
    const y = Math.floor(((1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2) * n);
    return clamp(y, 0, n - 1);
}

/** Latitude of the top edge of row y. */
export function tileTopLat(y: number, z: number): number {
    return (Math.atan(Math.sinh(Math.PI - (2 * Math.PI * y) / 2 ** z)) * 180) / Math.PI;
}

/** How a source counts its rows: "tms" sources count from the south, as the renderer asks them. */
export type TileScheme = 'xyz' | 'tms';

export function fillTemplate(template: string, z: number, x: number, y: number, scheme: TileScheme = 'xyz'): string {
    const fromSouth = 2 ** z - 1 - y;
    return template
        .replaceAll('{z}', String(z))
        .replaceAll('{x}', String(x))
        .replaceAll('{-y}', String(fromSouth))
        .replaceAll('{y}', String(scheme === 'tms' ? fromSouth : y));
}

/** The columns from a west edge to an east edge, across ±180° when the box crosses it. */
export function boxColumns(west: number, east: number, z: number): number[] {
    const n = 2 ** z;
    const all = () => Array.from({ length: n }, (_, x) => x);
    if (east - west >= 360) return all();
    const w = foldLongitude(west);
    const e = foldLongitude(east);
    const x0 = lonToTileX(w, z);
    const x1 = lonToTileX(e, z);
    const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);
    if (w <= e) return range(x0, x1);
    // Crossing the antimeridian: from the west edge to the world's east end, then from its west end.
    return x1 >= x0 ? all() : [...range(x0, n - 1), ...range(0, x1)];
}

export function boxTiles([west, south, east, north]: Bounds, z: number): Tile[] {
    const tiles: Tile[] = [];
    const y0 = latToTileY(north, z);
    const y1 = latToTileY(south, z);
    for (const x of boxColumns(west, east, z)) {
        for (let y = y0; y <= y1; y++) tiles.push([x, y]);
    }
    return tiles;
}

class TileSet {
    private readonly seen = new Set<number>();
    readonly tiles: Tile[] = [];
    constructor(private readonly z: number) {}

    add(x: number, y: number): void {
        const n = 2 ** this.z;
        const col = ((x % n) + n) % n;
        if (y < 0 || y >= n) return;
        const key = y * n + col;
        if (this.seen.has(key)) return;
        this.seen.add(key);
        this.tiles.push([col, y]);
    }
}

type Ring = number[][];

function ringCrossings(ring: Ring, lat: number): number[] {
    const lons: number[] = [];
    for (let i = 0; i < ring.length; i++) {
        const [lonA, latA] = ring[i];
        const [lonB, latB] = ring[(i + 1) % ring.length];
        if (latA < lat !== latB < lat) lons.push(lonA + ((lat - latA) / (latB - latA)) * (lonB - lonA));
    }
    return lons.sort((a, b) => a - b);
}

// Region tiles are the same every time a region is planned again; they are kept for the run.
const regionTileMemo = new WeakMap<object, Map<number, Tile[]>>();

function regionTiles(polygons: number[][][][], bounds: Bounds, z: number): Tile[] {
    let byZoom = regionTileMemo.get(polygons);
    if (!byZoom) regionTileMemo.set(polygons, (byZoom = new Map()));
    const remembered = byZoom.get(z);
    if (remembered) return remembered;

    const set = new TileSet(z);
    const rings = polygons
        .map((polygon) => polygon[0])
        .filter((ring): ring is Ring => Array.isArray(ring) && ring.length > 0);
    const [, south, , north] = bounds;
    for (let y = latToTileY(north, z); y <= latToTileY(south, z); y++) {
        const top = tileTopLat(y, z);
        const bottom = tileTopLat(y + 1, z);
        for (const lat of [top, (top + bottom) / 2, bottom]) {
            for (const ring of rings) {
                const lons = ringCrossings(ring, lat);
                for (let i = 0; i + 1 < lons.length; i += 2) {
                    for (let x = lonToTileX(lons[i], z); x <= lonToTileX(lons[i + 1], z); x++) set.add(x, y);
                }
            }
        }
    }
    for (const ring of rings) for (const [lon, lat] of ring) set.add(lonToTileX(lon, z), latToTileY(lat, z));
    byZoom.set(z, set.tiles);
    return set.tiles;
}

const EARTH_CIRCUMFERENCE_KM = 40_075;
const KM_PER_DEGREE = 111;

function corridorTiles(points: { lat: number; lon: number }[], bufferKm: number, z: number): Tile[] {
    const set = new TileSet(z);
    const firstLat = clamp(points[0]?.lat ?? 0, -MAX_MERCATOR_LAT, MAX_MERCATOR_LAT);
    const tileKm = (EARTH_CIRCUMFERENCE_KM * Math.cos((firstLat * Math.PI) / 180)) / 2 ** z;
    const r = Math.ceil(bufferKm / tileKm);
    const step = tileKm / 2 / KM_PER_DEGREE;
    for (let i = 0; i < points.length; i++) {
        const a = points[i];
        const b = points[Math.min(i + 1, points.length - 1)];
        const dLat = b.lat - a.lat;
        const dLon = b.lon - a.lon;
        const parts = Math.max(1, Math.ceil(Math.sqrt(dLat * dLat + dLon * dLon) / step));
        for (let k = 0; k < parts; k++) {
            const x = lonToTileX(a.lon + (dLon * k) / parts, z);
            const y = latToTileY(a.lat + (dLat * k) / parts, z);
            for (let dx = -r; dx <= r; dx++) for (let dy = -r; dy <= r; dy++) set.add(x + dx, y + dy);
        }
    }
    return set.tiles;
}

export function shapeTiles(shape: OfflineAreaShape, z: number): Tile[] {
    if ('points' in shape) return corridorTiles(shape.points, shape.bufferKm, z);
    if ('polygons' in shape) return regionTiles(shape.polygons, shape.bounds, z);
    return boxTiles(shape.bounds, z);
}

export function shapeBounds(shape: OfflineAreaShape): Bounds {
    if (!('points' in shape)) return shape.bounds;
    const lats = shape.points.map((p) => p.lat);
    const lons = shape.points.map((p) => p.lon);
    const south = Math.min(...lats);
    const north = Math.max(...lats);
    const dLat = shape.bufferKm / KM_PER_DEGREE;
    const dLon = dLat / Math.cos((((south + north) / 2) * Math.PI) / 180);
    return [Math.min(...lons) - dLon, south - dLat, Math.max(...lons) + dLon, north + dLat];
}
