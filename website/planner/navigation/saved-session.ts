// The running session as kept in local storage, so that an outing survives a reload or a crash.
import type { NavActivity } from './activity';
import type { NavRoute } from './nav-route';

export interface RecordedPoint {
    lat: number;
    lon: number;
    /** Metres, or null. */
    ele: number | null;
    /** Milliseconds since the epoch. */
    time: number;
}

export interface SavedTrackingSession {
    route: NavRoute | null;
    recorded: RecordedPoint[];
    recordedKm: number;
    startedAt: number;
    pausedTotal: number;
    movingMs: number;
    paused: boolean;
    pausedAt: number | null;
    activity: NavActivity;
}

export const sessionKey = 'tramvale-tracking-session';

type Shape = Record<string, unknown>;
const isObject = (value: unknown): value is Shape => typeof value === 'object' && value !== null;
const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const isPosition = (value: unknown): value is Shape => isObject(value) && isNumber(value.lat) && isNumber(value.lon);
const isOptionalNumber = (value: unknown) => value === null || isNumber(value);

function isRoute(value: unknown): value is NavRoute {
    return (
        isObject(value) &&
        typeof value.name === 'string' &&
        Array.isArray(value.vertices) &&
        value.vertices.every(
            (v) => isPosition(v) && isNumber(v.km) && isNumber(v.gain) && isOptionalNumber(v.ele ?? null),
        ) &&
        Array.isArray(value.waypoints) &&
        value.waypoints.every((w) => isPosition(w) && isNumber(w.km) && typeof w.name === 'string') &&
        isNumber(value.lengthKm) &&
        isNumber(value.totalGain) &&
        isNumber(value.maxEle)
    );
}

/** The stored session when it has the shape this version writes; anything else is no session. */
export function parseSavedSession(text: string | null): SavedTrackingSession | null {
    let value: unknown;
    try {
        value = JSON.parse(text ?? 'null');
    } catch {
        return null;
    }
    if (!isObject(value)) return null;
    const { route, recorded, activity } = value;
    const valid =
        (route === null || isRoute(route)) &&
        Array.isArray(recorded) &&
        recorded.every((p) => isPosition(p) && isNumber(p.time) && isOptionalNumber(p.ele ?? null)) &&
        isNumber(value.recordedKm) &&
        isNumber(value.startedAt) &&
        isNumber(value.pausedTotal) &&
        isNumber(value.movingMs) &&
        typeof value.paused === 'boolean' &&
        isOptionalNumber(value.pausedAt ?? null) &&
        (activity === 'walk' || activity === 'bike' || activity === 'moto');
    return valid ? (value as unknown as SavedTrackingSession) : null;
}
