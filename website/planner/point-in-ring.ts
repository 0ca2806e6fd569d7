// One test of a point against a polygon ring, for the warning areas and the avalanche micro-regions.

/** Even-odd ray casting of a point (x longitude, y latitude) against one ring of [x, y] positions. */
export function pointInRing(x: number, y: number, ring: readonly (readonly number[])[]): boolean {
    let inside = false;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
        const [xi, yi] = ring[i];
        const [xj, yj] = ring[j];
        if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}
