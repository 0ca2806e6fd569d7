// A winter scene for the avalanche tool: terrain drawn from analytic surfaces along a route that heads north
// from ORIGIN, the micro-regions around it (one with a hole), CAAML bulletins whose danger follows the date,
// and Open-Meteo snow forecasts with known values.
import { encodeWebp } from './images.js';
import { TILE_SIZE, terrariumPixels } from './terrain.js';

export const ORIGIN = { lat: 42.6835, lon: 0.9 };
const METRES_PER_DEGREE = 111_320;
const tan = (/** @type {number} */ degrees) => Math.tan((degrees * Math.PI) / 180);

export const BASE_ELEVATION = 1500;
/** Where the surfaces lie along the route, in metres north of ORIGIN. */
export const PLANE_32 = { from: 800, to: 1200, slope: 32 };
export const SLOPE_40 = { from: 2000, to: 2400, slope: 40 };
/** Terrain tiles at zoom 13 from this row northwards are missing (the route enters them about 3.47 km north). */
export const MISSING_ROWS_FROM = 3018;

/** Metres north of ORIGIN. @param {number} lat */
export const northMetres = (lat) => (lat - ORIGIN.lat) * METRES_PER_DEGREE;

/** A point `metres` north of ORIGIN on the route. @param {number} metres */
export const routePoint = (metres) => ({ lat: ORIGIN.lat + metres / METRES_PER_DEGREE, lon: ORIGIN.lon });

/**
 * Height in metres: flat ground, a 32° plane rising north (facing south), a flat shelf, flat ground at the foot
 * of a 40° slope rising north, and a flat top. The same across every meridian, so any slope faces south.
 * @param {number} _lon @param {number} lat
 */
export function sceneHeight(_lon, lat) {
    const v = northMetres(lat);
    /** @param {typeof PLANE_32} surface */
    const ramp = ({ from, to, slope }) => (Math.min(Math.max(v, from), to) - from) * tan(slope);
    return BASE_ELEVATION + ramp(PLANE_32) + ramp(SLOPE_40);
}

/** @type {Map<string, Promise<Uint8Array>>} */
const cache = new Map();

/**
 * The terrarium tile z/x/y of the scene as WebP, or undefined where the scene has no terrain.
 * @param {number} z @param {number} x @param {number} y
 */
export function sceneTile(z, x, y) {
    if (z === 13 && y <= MISSING_ROWS_FROM) return undefined;
    const key = `${z}/${x}/${y}`;
    let tile = cache.get(key);
    if (!tile) {
        tile = encodeWebp(terrariumPixels(z, x, y, sceneHeight), TILE_SIZE, TILE_SIZE);
        cache.set(key, tile);
    }
    return tile;
}

/** @param {number} west @param {number} south @param {number} east @param {number} north */
const box = (west, south, east, north) => [
    [west, south],
    [east, south],
    [east, north],
    [west, north],
    [west, south],
];

/** Micro-regions by region id; a region missing here answers 404. @type {Record<string, { id: string, coordinates: number[][][] }[]>} */
export const microRegions = {
    'ES-CT-L': [
        // The route's micro-region, with a hole east of it; its bulletin gives it no name.
        {
            id: 'ES-CT-L-04',
            coordinates: [box(0.8, 42.6, 1.0, 42.8), box(0.93, 42.69, 0.97, 42.73).reverse()],
        },
        { id: 'ES-CT-L-01', coordinates: [box(0.7, 42.6, 0.8, 42.8)] },
    ],
    'ES-CT': [{ id: 'ES-CT-PA', coordinates: [box(1.0, 42.5, 1.2, 42.8)] }],
};

/** @param {string} region */
export function microRegionsFile(region) {
    const regions = microRegions[region];
    if (!regions) return undefined;
    return {
        type: 'FeatureCollection',
        features: regions.map(({ id, coordinates }) => ({
            type: 'Feature',
            properties: { id },
            geometry: { type: 'Polygon', coordinates },
        })),
    };
}

/** Days since 1970-01-01 of a date written YYYY-MM-DD. @param {string} date */
const dayNumber = (date) => Math.round(Date.parse(`${date}T00:00:00Z`) / 86_400_000);

/** The route's danger level on a date: 3, 4 or none (no bulletin), by turns. @param {string} date */
export function sceneLevel(date) {
    return [3, 4, undefined][((dayNumber(date) % 3) + 3) % 3];
}

const levelNames = ['', 'low', 'moderate', 'considerable', 'high', 'very_high'];

/**
 * The region's CAAML bulletins of the date, in the language (undefined: the file without language).
 * @param {string} region @param {string} date @param {string} [language]
 */
export function bulletinFile(region, date, language) {
    const level = sceneLevel(date);
    if (region !== 'ES-CT-L' || level === undefined) return undefined;
    if (language !== undefined && language !== 'ca') return undefined;
    const highlights =
        language === 'ca'
            ? `Perill ${level} a partir de 1400 m.`
            : `Danger ${level} from 1400 m (file without language).`;
    // At 4 a wind slab on the south faces (the scene's slopes all face south); at 3 a problem on north faces.
    const problems =
        level === 4
            ? [
                  { problemType: 'wind_slab', aspects: ['SE', 'S', 'SW'], elevation: { lowerBound: '1400' } },
                  { problemType: 'persistent_weak_layers', elevation: { lowerBound: 'treeline', upperBound: '' } },
              ]
            : [{ problemType: 'gliding_snow', aspects: ['N', 'NE'] }, { problemType: 'no_distinct_avalanche_problem' }];
    return {
        bulletins: [
            {
                bulletinID: `${date}-aran`,
                regions: [{ regionID: 'ES-CT-L-04' }],
                dangerRatings: [
                    { mainValue: levelNames[level], elevation: { lowerBound: '1400' } },
                    { mainValue: levelNames[level - 1], elevation: { upperBound: '1400' } },
                ],
                avalancheProblems: problems,
                avalancheActivity: { highlights },
                source: { provider: { name: 'Lauegi', website: 'https://lauegi.example/bulletin' } },
            },
            {
                bulletinID: `${date}-nord`,
                regions: [{ regionID: 'ES-CT-L-01', name: 'Aran Nord <b>west</b>' }],
                dangerRatings: [{ mainValue: 'moderate' }],
                avalancheProblems: [{ problemType: 'gliding_snow' }],
                highlights: '<img src=x onerror="window.__bulletinInjected=1">Gliding snow on grassy slopes.',
                source: { provider: { name: 'Unsafe link', website: 'javascript:window.__bulletinInjected=2' } },
            },
        ],
    };
}

/** Local date of the server, YYYY-MM-DD, moved by whole days. */
export function localDate(offsetDays = 0, now = new Date()) {
    const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offsetDays);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

/** Snowfall (cm) of the ten forecast days, from three days ago: today is the fourth. */
export const SNOWFALL = [1, 2, 3, 5, 8, 13, 21, 34, 55, 89];

/** North of this latitude the forecast has no temperatures or gusts: the service then sends nulls. */
export const NO_TEMPERATURES_NORTH_OF = 80;

/**
 * The forecast of one location (the `index`-th point asked) over three past days and seven to come.
 * @param {number} index @param {number} latitude @param {number} longitude @param {number} elevation
 */
export function forecastLocation(index, latitude, longitude, elevation, now = new Date()) {
    const dates = Array.from({ length: 10 }, (_, i) => localDate(i - 3, now));
    const known = (/** @type {number} */ value) => (latitude > NO_TEMPERATURES_NORTH_OF ? null : value);
    const hours = dates.flatMap((date) =>
        Array.from({ length: 24 }, (_, h) => `${date}T${String(h).padStart(2, '0')}:00`),
    );
    return {
        latitude,
        longitude,
        elevation,
        timezone: 'Europe/Madrid',
        daily: {
            time: dates,
            snowfall_sum: SNOWFALL,
            sunrise: dates.map((date) => `${date}T07:45`),
            sunset: dates.map((date) => `${date}T17:30`),
            daylight_duration: dates.map(() => 35_100),
            temperature_2m_min: dates.map(() => known(-5 - 3 * index)),
            temperature_2m_max: dates.map(() => known(2 - 3 * index)),
            wind_gusts_10m_max: dates.map(() => known(40 + 10 * index)),
            wind_direction_10m_dominant: dates.map(() => 315),
        },
        hourly: {
            time: hours,
            // Rises 100 m an hour from 1000 m at midnight; unknown at 08:00.
            freezing_level_height: hours.map((_, i) => (i % 24 === 8 ? null : 1000 + 100 * (i % 24))),
            snow_depth: hours.map((_, i) => (i % 24 === 12 ? 0.85 + 0.1 * index : 0.5)),
        },
    };
}
