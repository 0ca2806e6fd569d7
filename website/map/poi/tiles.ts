// The fixed zoom-12 grid the points of interest are asked for and stored by.
import { SphericalMercator } from '@mapbox/sphericalmercator';
import type { BBox } from './overpass-query';

export const QUERY_ZOOM = 12;

const mercator = new SphericalMercator({ size: 256 });

export interface TileXY {
    x: number;
    y: number;
}

/** Every tile of the grid that the box touches, row by row. */
export function tilesOfBox(bbox: BBox, zoom = QUERY_ZOOM): TileXY[] {
    const last = 2 ** zoom - 1;
    const { minX, minY, maxX, maxY } = mercator.xyz(bbox, zoom);
    const tiles: TileXY[] = [];
    for (let y = Math.max(0, minY); y <= Math.min(last, maxY); y++) {
        for (let x = Math.max(0, minX); x <= Math.min(last, maxX); x++) tiles.push({ x, y });
    }
    return tiles;
}

/** The tile's bounds, [west, south, east, north]. */
export function tileBounds(x: number, y: number, zoom = QUERY_ZOOM): BBox {
    return mercator.bbox(x, y, zoom);
}

export const tileKey = (x: number, y: number) => `${x},${y}`;
