// What the site's service worker keeps and answers: the rules apart from the worker's events, so they read
// (and are tested) as plain functions.
import { languageCodes } from '../../settings/pages.js';
import { brouterUrl, graphhopperUrl, overpassUrl, PUBLIC_SUPABASE_URL, terrainTilesUrl } from '../../settings/build';

export const PAGES_CACHE = 'pages-v1';
export const MAP_CACHE = 'map-v1';
export const PRECACHE_PREFIX = 'app-';
export const precacheName = (version: string) => PRECACHE_PREFIX + version;

/** The map cache is trimmed to its newest entries after every so many copies. */
export const MAP_CACHE_LIMIT = 12_000;
export const TRIM_EVERY = 200;

const hostOf = (address: string) => {
    try {
        return new URL(address.replace(/\{[^}]*\}/g, '0')).hostname;
    } catch {
        return '';
    }
};

/** Tile hosts whose replies are kept: the catalogue's open basemaps and overlays, the terrain tiles, and two
 *  tile services a user's custom layer often names. */
export const mapTileHosts = [
    'openfreemap.org',
    'tile.openstreetmap.org',
    'tile.opentopomap.org',
    'icgc.cat',
    'ign.es',
    'arcgisonline.com',
    hostOf(terrainTilesUrl),
    'waymarkedtrails.org',
    'tile-cyclosm.openstreetmap.fr',
    'thunderforest.com',
    'maps.wikimedia.org',
];

/** Fragments of the hosts whose answers must always be fresh: the backend, the forecast, both routing
 *  engines and the points-of-interest service (their configured hosts and their usual names). */
const unhandledFragments = [
    ...[PUBLIC_SUPABASE_URL, brouterUrl, graphhopperUrl, overpassUrl].map(hostOf),
    'supabase',
    'open-meteo',
    'brouter',
    'graphhopper',
    'overpass',
].filter((fragment) => fragment !== '');

export const isUnhandledHost = (host: string) => unhandledFragments.some((fragment) => host.includes(fragment));

export const isMapTileHost = (host: string) =>
    mapTileHosts.some((entry) => entry !== '' && (host === entry || host.endsWith('.' + entry)));

/** Images wait for their first use; the sitemap, sample tracks and dot files are never needed offline. */
const notPrecached = /\.(png|webp|jpe?g|avif)$|^\/sitemap[^/]*\.xml$|\.gpx$|\/\./i;

const homePages = new Set(['/', ...languageCodes.filter((code) => code !== 'en').map((code) => '/' + code)]);

/** What the worker stores when it installs: the built scripts and styles, the static files, both but
 *  images (the pictures of the guides are built assets), and the editor and home pages of every language. */
export function precachePaths(build: string[], files: string[], prerendered: string[]): string[] {
    return [
        ...build.filter((path) => !notPrecached.test(path)),
        ...files.filter((path) => !notPrecached.test(path)),
        ...prerendered.filter((path) => path.endsWith('app') || homePages.has(path)),
    ];
}

/** Offline, a page not stored itself falls back to these precached paths in turn. */
export function offlineFallbacks(path: string): string[] {
    const bare = path.replace(/\/+$/, '') || '/';
    const segment = bare.split('/')[1];
    return [
        ...new Set([...(bare === '/' ? ['/'] : [bare, bare + '/']), ...(segment ? [`/${segment}/app`] : []), '/app']),
    ];
}

/** The oldest entries beyond the limit, given the cache's keys oldest first. */
export const entriesBeyondLimit = <T>(keys: readonly T[], limit = MAP_CACHE_LIMIT): T[] =>
    keys.slice(0, Math.max(0, keys.length - limit));
