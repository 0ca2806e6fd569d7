import type { Waypoint, WaypointType } from 'gpx';
import { waypointSymbols } from '../../map/popups/symbols';

/** What the waypoint panel edits. Coordinates are numbers from the fields, or text from a map click. */
export interface WaypointForm {
    name: string;
    description: string;
    link: string;
    /** The GPX `sym` text. */
    symbol: string;
    latitude: number | string | null | undefined;
    longitude: number | string | null | undefined;
}

export const emptyForm = (): WaypointForm => ({
    name: '',
    description: '',
    link: '',
    symbol: '',
    latitude: 0,
    longitude: 0,
});

const roundTo6 = (value: number): number => Math.round(value * 1e6) / 1e6;

/** A coordinate as a map click writes it: text with six decimals. */
export const coordinateText = (value: number): string => value.toFixed(6);

/** The form describing a chosen waypoint; a comment that differs from the description follows it. */
export function formOf(waypoint: Waypoint): WaypointForm {
    let description = waypoint.desc ?? '';
    if (waypoint.cmt !== undefined && waypoint.cmt !== waypoint.desc) {
        description = description === '' ? waypoint.cmt : `${description}\n\n${waypoint.cmt}`;
    }
    return {
        name: waypoint.name ?? '',
        description,
        link: waypoint.link?.attributes?.href ?? '',
        symbol: waypoint.sym ?? '',
        latitude: roundTo6(waypoint.getLatitude()),
        longitude: roundTo6(waypoint.getLongitude()),
    };
}

/** A typed coordinate as a number; anything empty or not a number gives NaN. */
export function coordinateValue(value: WaypointForm['latitude']): number {
    if (typeof value === 'number') return value;
    if (typeof value !== 'string' || value.trim() === '') return NaN;
    return Number(value.trim());
}

/** Why the form cannot become a waypoint. */
export type FormRefusal = 'invalid_coordinates' | 'no_position';

/**
 * The waypoint record the form describes, or why there is none: coordinates must be finite and on the globe,
 * and a new point needs a position (an untouched form stands at 0, 0).
 */
export function waypointOf(form: WaypointForm, isNew: boolean): { waypoint: WaypointType } | { refusal: FormRefusal } {
    const lat = coordinateValue(form.latitude);
    const lon = coordinateValue(form.longitude);
    if (!Number.isFinite(lat) || !Number.isFinite(lon) || Math.abs(lat) > 90 || Math.abs(lon) > 180) {
        return { refusal: 'invalid_coordinates' };
    }
    if (isNew && lat === 0 && lon === 0) return { refusal: 'no_position' };
    const waypoint: WaypointType = { attributes: { lat: roundTo6(lat), lon: roundTo6(lon) } };
    if (form.name !== '') waypoint.name = form.name;
    if (form.description !== '') {
        waypoint.desc = form.description;
        waypoint.cmt = form.description;
    }
    if (form.link !== '') waypoint.link = { attributes: { href: form.link } };
    if (form.symbol !== '') waypoint.sym = form.symbol;
    return { waypoint };
}

/** Where the preview pin of a new point stands, or none while the form has no usable position. */
export function previewPosition(form: WaypointForm): { lat: number; lon: number } | undefined {
    const lat = coordinateValue(form.latitude);
    const lon = coordinateValue(form.longitude);
    if (!Number.isFinite(lat) || !Number.isFinite(lon) || Math.abs(lat) > 90 || Math.abs(lon) > 180) return undefined;
    return lat === 0 && lon === 0 ? undefined : { lat, lon };
}

/** The symbol keys sorted by their translated names in the language's collation. */
export function sortedSymbolKeys(label: (key: string) => string, language: string): string[] {
    const collator = new Intl.Collator(language);
    return Object.keys(waypointSymbols).sort((a, b) => collator.compare(label(a), label(b)));
}
