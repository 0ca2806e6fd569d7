// Timing of a newly routed stretch: the segment keeps its average moving speed, so the new points get
// times that continue the existing ones.
import { haversineDistance, type GPXStatisticsGroup, type Located } from 'gpx';

export interface LegTiming {
    /** km/h for the new points; absent when no sound speed follows (no times, no length). */
    speed?: number;
    startTime?: Date;
}

/** Length of a polyline in km. */
export function routeLengthKm(points: readonly Located[]): number {
    let metres = 0;
    for (let i = 1; i < points.length; i++) metres += haversineDistance(points[i - 1], points[i]);
    return metres / 1000;
}

/**
 * The speed and start time for the points replacing first…last of the segment whose statistics (before the
 * change) are given. `firstTime`/`lastTime` are the times of the two anchors' points.
 */
export function legTiming(
    statistics: GPXStatisticsGroup,
    first: number,
    last: number,
    route: readonly Located[],
    firstTime: Date | undefined,
    lastTime: Date | undefined,
): LegTiming {
    const timing: LegTiming = { startTime: firstTime };
    const v = statistics.global.speed.moving;
    const a = statistics.getTrackPoint(first);
    const b = statistics.getTrackPoint(last);
    if (!(v > 0) || !a || !b) return timing;
    const length = routeLengthKm(route);
    const total = statistics.global;
    const movingTime = ((total.distance.moving + length - (b.distance.moving - a.distance.moving)) / v) * 3600;
    const outside = total.time.moving - (b.time.moving - a.time.moving);
    let duration = movingTime - outside;
    if (!(duration > 0)) duration = b.time.total - a.time.total;
    const speed = (length / duration) * 3600;
    // A stretch of no length or no duration has no speed; passing one would write NaN or Infinity times.
    if (!(length > 0) || !(duration > 0) || !Number.isFinite(speed)) return timing;
    timing.speed = speed;
    if (!firstTime) {
        const end = lastTime?.getTime() ?? 0;
        timing.startTime = new Date(Math.trunc(end - (duration + b.time.total - b.time.moving) * 1000));
    }
    return timing;
}
