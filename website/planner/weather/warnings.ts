// Official weather warnings (AEMET) along a route: the backend function that lists them for a box, which
// of them the traveller meets while they are in force, and the notification after a calculation.
import type { SupabaseClient } from '@supabase/supabase-js';
import { requireBackend } from '../../cloud/backend';
import { toast as appToast, type Toast } from '../../shell/ports/toast';
import type { RouteSample, TravelTimes } from '../../tools/travel/travel-time';
import { planningMessage } from '../messages';
import { pointInRing } from '../point-in-ring';
export { pointInRing };

export type WarningLevel = 'yellow' | 'orange' | 'red';

export interface WarningArea {
    name: string;
    /** One ring of [longitude, latitude] pairs. */
    polygon: [number, number][];
}

/** One warning as the backend function sends it. */
export interface WeatherWarning {
    /** "yellow", "orange" or "red"; the server may send a level this program does not know. */
    level: string;
    event: string;
    description: string;
    web: string;
    /** ISO 8601 date-times. */
    onset: string;
    expires: string;
    areas: WarningArea[];
}

/** A warning the traveller meets: inside one of its areas while it is in force. */
export interface RouteWarning {
    warning: WeatherWarning;
    /** Names of the areas entered, in the order first met. */
    areas: string[];
    fromKm: number;
    toKm: number;
    firstEta: Date;
}

/** "none": no check yet; "ok": warnings received; "unavailable": the check failed; "outside": not asked. */
export type WarningsStatus = 'none' | 'ok' | 'unavailable' | 'outside';

export interface WarningsCheck {
    status: WarningsStatus;
    warnings: WeatherWarning[];
}

/** West, south, east, north in degrees. */
export type Box = [number, number, number, number];

/** The area the agency covers: Spain with the Canary and Balearic Islands. */
export const warningCoverage: Box = [-18.4, 27.5, 4.6, 44];

export const warningColors: Record<WarningLevel, string> = { yellow: '#facc15', orange: '#f97316', red: '#dc2626' };
/** A level this program does not know: a neutral grey that white text reads on. */
export const unknownLevelColor = '#64748b';

const SEVERITY: Record<WarningLevel, number> = { red: 0, orange: 1, yellow: 2 };

const isKnownLevel = (level: string): level is WarningLevel => Object.hasOwn(SEVERITY, level);

/** Unknown levels come after the known ones. */
const severity = (level: string): number => (isKnownLevel(level) ? SEVERITY[level] : SEVERITY.yellow + 1);

export const levelColor = (level: string): string => (isKnownLevel(level) ? warningColors[level] : unknownLevelColor);

/** Black reads on yellow; white on the others. */
export const levelTextColor = (level: string): string => (level === 'yellow' ? '#000' : '#fff');

/** True when the box meets the covered area; touching edges count. */
export function meetsWarningCoverage([west, south, east, north]: Box): boolean {
    const [coverWest, coverSouth, coverEast, coverNorth] = warningCoverage;
    return west <= coverEast && east >= coverWest && south <= coverNorth && north >= coverSouth;
}

/** The bounding box of the route's points. */
export function routeBox(points: RouteSample[]): Box {
    const box: Box = [Infinity, Infinity, -Infinity, -Infinity];
    for (const { lon, lat } of points) {
        box[0] = Math.min(box[0], lon);
        box[1] = Math.min(box[1], lat);
        box[2] = Math.max(box[2], lon);
        box[3] = Math.max(box[3], lat);
    }
    return box;
}

/** The warnings of the box, in the interface language's texts (English, else Spanish). Fails with
 *  "not_configured" without a backend and "unavailable" when the function fails. */
export async function fetchWeatherWarnings(
    box: Box,
    language: string,
    backend: () => SupabaseClient = requireBackend,
): Promise<WeatherWarning[]> {
    let client: SupabaseClient;
    try {
        client = backend();
    } catch {
        throw new Error('not_configured');
    }
    const lang = language === 'en' ? 'en' : 'es';
    let reply: { data: unknown; error: unknown };
    try {
        reply = await client.functions.invoke('weather-warnings', { body: { bbox: box, lang } });
    } catch {
        throw new Error('unavailable');
    }
    const data = reply.data as { error?: unknown; warnings?: unknown } | null;
    if (reply.error || data?.error !== undefined) throw new Error('unavailable');
    return Array.isArray(data?.warnings) ? (data.warnings as WeatherWarning[]) : [];
}

/** Asks for the warnings only when the box meets the covered area; any failure is "unavailable". */
export async function checkWarnings(
    box: Box,
    language: string,
    fetchWarnings: (box: Box, language: string) => Promise<WeatherWarning[]> = fetchWeatherWarnings,
): Promise<WarningsCheck> {
    if (!meetsWarningCoverage(box)) return { status: 'outside', warnings: [] };
    try {
        return { status: 'ok', warnings: await fetchWarnings(box, language) };
    } catch {
        return { status: 'unavailable', warnings: [] };
    }
}

/** A bound that cannot be read leaves that side open: a warning is never dropped for a malformed date. */
function bound(text: string, open: number): number {
    const time = Date.parse(text);
    return Number.isNaN(time) ? open : time;
}

const MAX_TESTED_SAMPLES = 600;

/** The warnings met along the route after this departure, most severe first, then by first passing time. */
export function matchWarningsToRoute(warnings: WeatherWarning[], travel: TravelTimes, departure: Date): RouteWarning[] {
    const points = travel.points;
    const step = Math.max(1, Math.floor(points.length / MAX_TESTED_SAMPLES));
    const matched: RouteWarning[] = [];
    for (const warning of warnings) {
        const onset = bound(warning.onset, -Infinity);
        const expires = bound(warning.expires, Infinity);
        let met: RouteWarning | undefined;
        for (let i = 0; i < points.length; i += step) {
            const eta = departure.getTime() + travel.hours[i] * 3_600_000;
            if (eta < onset || eta > expires) continue;
            const point = points[i];
            const area = (warning.areas ?? []).find(
                (a) => Array.isArray(a.polygon) && pointInRing(point.lon, point.lat, a.polygon),
            );
            if (!area) continue;
            met ??= { warning, areas: [], fromKm: point.km, toKm: point.km, firstEta: new Date(eta) };
            met.toKm = point.km;
            if (!met.areas.includes(area.name)) met.areas.push(area.name);
        }
        if (met) matched.push(met);
    }
    return matched.sort(
        (a, b) => severity(a.warning.level) - severity(b.warning.level) || a.firstEta.getTime() - b.firstEta.getTime(),
    );
}

/** The level's text: "Yellow warning" and the like; a plain "Warning" for a level not known here. */
export const levelText = (level: string, lang?: string) =>
    planningMessage(isKnownLevel(level) ? `warnings.level.${level}` : 'warnings.level.other', lang);

/** Tells the user about the warnings met: an error notice for orange and red, a warning notice for the rest. */
export function notifyWarnings(matched: RouteWarning[], lang?: string, toast: Toast = appToast): void {
    if (matched.length === 0) return;
    const first = matched[0].warning.level;
    const text =
        matched.length === 1
            ? planningMessage('warnings.toast', lang).replace('{level}', levelText(first, lang))
            : planningMessage('warnings.toast_more', lang).replace('{count}', String(matched.length));
    if (severity(first) >= SEVERITY.yellow) toast.warning(text, 8000);
    else toast.error(text, 10000);
}

/** The warning's official page, only when it is a web address. */
export function officialLink(warning: WeatherWarning): string | undefined {
    try {
        const url = new URL(warning.web);
        return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : undefined;
    } catch {
        return undefined;
    }
}
