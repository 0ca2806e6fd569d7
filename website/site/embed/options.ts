// The options record of the embeddable map view: what it shows, read from the `options` parameter of
// "/embed". The record comes from other people's pages, so every field is checked before it is used.
import { basemapStyles, defaultBasemap } from '../../catalogue';
import { PUBLIC_MAPTILER_KEY } from '../../settings/build';
import type { DistanceUnits, TemperatureUnits, VelocityUnits } from '../../shell/units';
import { getGoogleDriveFileURL, isDriveId, webAddress } from '../../editor/page-files';

export type EmbeddingFill = 'slope' | 'surface' | 'highway' | 'none';
export type EmbeddingTheme = 'system' | 'light' | 'dark';

export interface EmbeddingElevationOptions {
    show: boolean;
    /** Height of the bottom bar in pixels while the profile is shown. */
    height: number;
    controls: boolean;
    fill: EmbeddingFill;
    speed: boolean;
    hr: boolean;
    cad: boolean;
    temp: boolean;
    power: boolean;
}

export interface EmbeddingOptions {
    /** Key of the vector map tile service. */
    key: string;
    /** Addresses of GPX files. */
    files: string[];
    /** Shared cloud-drive file ids of GPX files. */
    ids: string[];
    basemap: string;
    elevation: EmbeddingElevationOptions;
    distanceMarkers: boolean;
    directionMarkers: boolean;
    distanceUnits: DistanceUnits;
    velocityUnits: VelocityUnits;
    temperatureUnits: TemperatureUnits;
    theme: EmbeddingTheme;
}

/** A record as written in an address: any subset of the fields, nested records partial too. */
export type PartialEmbeddingOptions = Partial<Omit<EmbeddingOptions, 'elevation'>> & {
    elevation?: Partial<EmbeddingElevationOptions>;
};

export const defaultEmbeddingOptions: EmbeddingOptions = {
    key: '',
    files: [],
    ids: [],
    basemap: defaultBasemap,
    elevation: {
        show: true,
        height: 170,
        controls: true,
        fill: 'none',
        speed: false,
        hr: false,
        cad: false,
        temp: false,
        power: false,
    },
    distanceMarkers: false,
    directionMarkers: false,
    distanceUnits: 'metric',
    velocityUnits: 'speed',
    temperatureUnits: 'celsius',
    theme: 'system',
};

/** The Ordnance Survey basemap needs a key of its own that embedding sites do not have. */
export const allowedEmbeddingBasemaps: string[] = Object.keys(basemapStyles).filter((id) => id !== 'ordnanceSurvey');

/** Bounds of the bottom bar's height: below, the profile cannot be read; above, the map has no room. */
export const MIN_PROFILE_HEIGHT = 60;
export const MAX_PROFILE_HEIGHT = 800;

type Check = (value: unknown) => { ok: true; value: unknown } | { ok: false };

const accept = (value: unknown) => ({ ok: true as const, value });
const refuse = { ok: false as const };

const oneOf =
    (...values: string[]): Check =>
    (value) =>
        typeof value === 'string' && values.includes(value) ? accept(value) : refuse;
const boolean: Check = (value) => (typeof value === 'boolean' ? accept(value) : refuse);
const text: Check = (value) => (typeof value === 'string' ? accept(value) : refuse);
/** A list keeps the entries that pass; anything but a list is refused whole. */
const listOf =
    (keep: (entry: unknown) => boolean): Check =>
    (value) =>
        Array.isArray(value) ? accept(value.filter(keep)) : refuse;
const height: Check = (value) =>
    typeof value === 'number' && Number.isFinite(value)
        ? accept(Math.min(MAX_PROFILE_HEIGHT, Math.max(MIN_PROFILE_HEIGHT, Math.round(value))))
        : refuse;

const elevationChecks: Record<keyof EmbeddingElevationOptions, Check> = {
    show: boolean,
    height,
    controls: boolean,
    fill: oneOf('slope', 'surface', 'highway', 'none'),
    speed: boolean,
    hr: boolean,
    cad: boolean,
    temp: boolean,
    power: boolean,
};

/** Every known field with its check; a record under `elevation` is checked field by field. */
const checks: Record<Exclude<keyof EmbeddingOptions, 'elevation'>, Check> & {
    elevation: Record<string, Check>;
} = {
    key: text,
    files: listOf((entry) => typeof entry === 'string' && webAddress(entry) !== undefined),
    ids: listOf(isDriveId),
    basemap: oneOf(...allowedEmbeddingBasemaps),
    elevation: elevationChecks,
    distanceMarkers: boolean,
    directionMarkers: boolean,
    distanceUnits: oneOf('metric', 'imperial', 'nautical'),
    velocityUnits: oneOf('speed', 'pace'),
    temperatureUnits: oneOf('celsius', 'fahrenheit'),
    theme: oneOf('system', 'light', 'dark'),
};

const isRecord = (value: unknown): value is Record<string, unknown> =>
    typeof value === 'object' && value !== null && !Array.isArray(value);

const deepCopy = <T>(value: T): T => structuredClone(value);

function mergeRecord(
    options: Record<string, unknown>,
    defaults: Record<string, unknown>,
    fieldChecks: Record<string, Check | Record<string, Check>>,
): Record<string, unknown> {
    const merged = deepCopy(defaults);
    // Only the known fields are read, by name: "__proto__" and its kin are never merged.
    for (const field of Object.keys(fieldChecks)) {
        if (!Object.hasOwn(options, field)) continue;
        const value = options[field];
        const check = fieldChecks[field];
        if (typeof check === 'function') {
            const result = check(value);
            if (result.ok) merged[field] = result.value;
        } else if (isRecord(value) && isRecord(defaults[field])) {
            merged[field] = mergeRecord(value, defaults[field] as Record<string, unknown>, check);
        }
    }
    return merged;
}

/**
 * The full record: the defaults, with each known field of `options` that passes its check laid over them
 * (nested records field by field). Unknown fields and values of the wrong kind are left out.
 */
export function getMergedEmbeddingOptions(
    options: unknown,
    defaults: EmbeddingOptions = defaultEmbeddingOptions,
): EmbeddingOptions {
    const record = isRecord(options) ? options : {};
    return mergeRecord(record, defaults as unknown as Record<string, unknown>, checks) as unknown as EmbeddingOptions;
}

function cleanRecord(options: Record<string, unknown>, defaults: Record<string, unknown>): Record<string, unknown> {
    const cleaned: Record<string, unknown> = {};
    for (const field of Object.keys(defaults)) {
        if (!Object.hasOwn(options, field)) continue;
        const value = options[field];
        if (value === undefined) continue;
        const fallback = defaults[field];
        if (isRecord(value) && isRecord(fallback)) {
            const nested = cleanRecord(value, fallback);
            if (Object.keys(nested).length > 0) cleaned[field] = nested;
        } else if (JSON.stringify(value) !== JSON.stringify(fallback)) {
            cleaned[field] = deepCopy(value);
        }
    }
    return cleaned;
}

/** The smallest record that merges back to the same options; the build's own map key is left out. */
export function getCleanedEmbeddingOptions(
    options: PartialEmbeddingOptions,
    defaults: EmbeddingOptions = defaultEmbeddingOptions,
): PartialEmbeddingOptions {
    const cleaned = cleanRecord(
        options as Record<string, unknown>,
        defaults as unknown as Record<string, unknown>,
    ) as PartialEmbeddingOptions;
    if (cleaned.key === PUBLIC_MAPTILER_KEY) delete cleaned.key;
    return cleaned;
}

/** The addresses to download: `files`, then one per drive id. */
export function getFilesFromEmbeddingOptions(options: Pick<EmbeddingOptions, 'files' | 'ids'>): string[] {
    return [...options.files, ...options.ids.map(getGoogleDriveFileURL)];
}

export { getGoogleDriveFileURL };

const oldSources: Record<string, string> = {
    satellite: 'libertySatellite',
    otm: 'openTopoMap',
    ohm: 'openHikingMap',
};

const strings = (value: unknown): string[] =>
    Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : [];

/** The `state` parameter of an old address; one that is not JSON, or not a record, gives nothing. */
function oldState(text: string | null): { ids: string[]; urls: string[] } {
    if (text === null) return { ids: [], urls: [] };
    try {
        const state: unknown = JSON.parse(text);
        if (!isRecord(state)) return { ids: [], urls: [] };
        return { ids: strings(state.ids), urls: strings(state.urls) };
    } catch {
        return { ids: [], urls: [] };
    }
}

/** The options an address of the older form ("…?embed&source=otm&state=…") stands for. */
export function convertOldEmbeddingOptions(params: URLSearchParams): PartialEmbeddingOptions {
    const state = oldState(params.get('state'));
    const options: PartialEmbeddingOptions = {
        key: PUBLIC_MAPTILER_KEY,
        files: state.urls,
        ids: state.ids,
    };
    const source = params.get('source');
    if (source !== null && Object.hasOwn(oldSources, source)) options.basemap = oldSources[source];
    if (params.has('imperial')) options.distanceUnits = 'imperial';
    if (params.has('running')) options.velocityUnits = 'pace';
    if (params.has('distance')) options.distanceMarkers = true;
    if (params.has('direction')) options.directionMarkers = true;
    if (params.has('slope')) options.elevation = { fill: 'slope' };
    return options;
}

/**
 * The options of the page's `options` parameter, or none when the page shows nothing: no parameter, not
 * JSON, or null. (The old "satellite" basemap without a key needs no rule of its own: it is no basemap id
 * of the catalogue, so the default basemap stays.)
 */
export function embeddingOptionsFromAddress(params: URLSearchParams): EmbeddingOptions | undefined {
    const text = params.get('options');
    if (text === null) return undefined;
    let parsed: unknown;
    try {
        parsed = JSON.parse(text);
    } catch {
        return undefined;
    }
    return parsed === null ? undefined : getMergedEmbeddingOptions(parsed);
}
