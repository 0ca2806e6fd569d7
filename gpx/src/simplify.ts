import { coordinatesOf, FlatSegment, type Located } from './geo';

/** A point the simplification keeps, with its index in the input. */
export interface SimplifiedPoint<P> {
    point: P;
    /** Deviation that made an interior point kept, in the units of the distance function. */
    distance?: number;
}

/** Distance of p from the line or segment a–b. */
export type DeviationFunction<P> = (a: P, b: P, p: P) => number;

/** The interior point of the stretch i..j that lies farthest from the line i–j (index −1 when none lies off it). */
export interface FarthestPoint {
    index: number;
    distance: number;
}

/**
 * Ramer–Douglas–Peucker simplification; `distance` defaults to `pointToSegmentDistance`. Works with an
 * explicit stack, so long smooth tracks (where the recursion would be as deep as the track is long) cannot
 * overflow the call stack.
 */
export function ramerDouglasPeucker<P = Located>(
    points: readonly P[],
    tolerance = 50,
    distance?: DeviationFunction<P>,
): SimplifiedPoint<P>[] {
    const n = points.length;
    if (n === 0) return [];
    if (n === 1) return [{ point: points[0] }];

    const kept = keptByDeviation(
        n,
        tolerance,
        distance ? farthestBy(points, distance) : flatFarthest(...positionColumns(points as readonly Located[])),
    );

    const result: SimplifiedPoint<P>[] = [{ point: points[0] }];
    for (let k = 1; k < n - 1; k++) {
        if (kept[k] >= 0) result.push({ point: points[k], distance: kept[k] });
    }
    result.push({ point: points[n - 1] });
    return result;
}

/** The farthest search of a deviation function over points. */
function farthestBy<P>(points: readonly P[], distance: DeviationFunction<P>): (i: number, j: number) => FarthestPoint {
    return (i, j) => {
        let best = 0;
        let index = -1;
        for (let k = i + 1; k < j; k++) {
            const d = distance(points[i], points[j], points[k]);
            if (d > best) {
                best = d;
                index = k;
            }
        }
        return { index, distance: best };
    };
}

function positionColumns(points: readonly Located[]): [Float64Array, Float64Array] {
    const lat = new Float64Array(points.length);
    const lon = new Float64Array(points.length);
    points.forEach((point, k) => {
        const { lat: latitude, lon: longitude } = coordinatesOf(point);
        lat[k] = latitude;
        lon[k] = longitude;
    });
    return [lat, lon];
}

/**
 * The farthest search of the flat deviation (`pointToSegmentDistance`) over positions in columns of degrees:
 * each stretch's segment is set up once, and no record is made per point.
 */
export function flatFarthest(lat: Float64Array, lon: Float64Array): (i: number, j: number) => FarthestPoint {
    return (i, j) => {
        const segment = new FlatSegment({ lat: lat[i], lon: lon[i] }, { lat: lat[j], lon: lon[j] });
        let best = 0;
        let index = -1;
        for (let k = i + 1; k < j; k++) {
            const d = segment.distanceTo(lat[k], lon[k]);
            if (d > best) {
                best = d;
                index = k;
            }
        }
        return { index, distance: best };
    };
}

/**
 * The stretches of Ramer–Douglas–Peucker over n ≥ 2 points: the deviation of each interior point kept, −1
 * for the others, in the first n values of `kept`. `farthest` searches one stretch; callers over arrays of
 * numbers search without a call per point.
 */
export function keptByDeviation(
    n: number,
    tolerance: number,
    farthest: (i: number, j: number) => FarthestPoint,
    kept: Float64Array = new Float64Array(n),
): Float64Array {
    kept.fill(-1, 0, n);
    const stack: number[] = [0, n - 1];
    while (stack.length > 0) {
        const j = stack.pop()!;
        const i = stack.pop()!;
        const { index, distance } = farthest(i, j);
        if (index >= 0 && distance > tolerance) {
            kept[index] = distance;
            stack.push(i, index, index, j);
        }
    }
    return kept;
}
