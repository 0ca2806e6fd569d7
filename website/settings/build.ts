// Public build settings: fixed when the document is built and readable by anyone who reads the built
// files, so none of them is a secret. An empty value switches its feature off; the endpoints that have a
// public default are resolved here, so readers never see them empty.

declare const __BUILD_SETTINGS__: {
    target: 'web' | 'desktop';
    platform: string;
    values: Record<string, string>;
};

const built = __BUILD_SETTINGS__;
const value = (name: string): string => built.values[name] ?? '';
const orDefault = (name: string, fallback: string): string => value(name) || fallback;

export const PUBLIC_SUPABASE_URL = value('PUBLIC_SUPABASE_URL');
export const PUBLIC_SUPABASE_ANON_KEY = value('PUBLIC_SUPABASE_ANON_KEY');
export const PUBLIC_MAPTILER_KEY = value('PUBLIC_MAPTILER_KEY');
export const PUBLIC_STRAVA_CLIENT_ID = value('PUBLIC_STRAVA_CLIENT_ID');
/** Map service keys of national basemaps; their layers ask without a key while these are empty. */
export const PUBLIC_LINZ_KEY = value('PUBLIC_LINZ_KEY');
export const PUBLIC_ORDNANCE_SURVEY_KEY = value('PUBLIC_ORDNANCE_SURVEY_KEY');
export const PUBLIC_FINLAND_KEY = value('PUBLIC_FINLAND_KEY');
export const PUBLIC_IGN_FR_KEY = value('PUBLIC_IGN_FR_KEY');
export const PUBLIC_SITE_URL = value('PUBLIC_SITE_URL').replace(/\/+$/, '');
export const PUBLIC_SITE_NAME = value('PUBLIC_SITE_NAME');
export const PUBLIC_CONTACT_EMAIL = value('PUBLIC_CONTACT_EMAIL');
export const PUBLIC_ADMIN_EMAIL = value('PUBLIC_ADMIN_EMAIL');
/** Address of the outside donation page; empty hides every donation link. */
export const supportLink = value('PUBLIC_SUPPORT_LINK');
/** Key of the cloud-drive files service for shared files named in the editor's address. */
export const PUBLIC_GOOGLE_DRIVE_KEY = value('PUBLIC_GOOGLE_DRIVE_KEY');
/** Access token of the street-level imagery service (its coverage tiles and its viewer). */
export const mapillaryAccessToken = value('PUBLIC_MAPILLARY_TOKEN');

/**
 * The help centre's hosted search: application id (10 upper-case letters and digits) and search-only key
 * (32 lower-case hexadecimal digits). The id names the service's host, so a value of any other form counts
 * as unset; the search box is left out unless both are set.
 */
export const docSearchAppId = /^[A-Z0-9]{10}$/.test(value('PUBLIC_DOCSEARCH_APP_ID'))
    ? value('PUBLIC_DOCSEARCH_APP_ID')
    : '';
export const docSearchApiKey = /^[0-9a-f]{32}$/.test(value('PUBLIC_DOCSEARCH_API_KEY'))
    ? value('PUBLIC_DOCSEARCH_API_KEY')
    : '';
export const docSearchEnabled = docSearchAppId !== '' && docSearchApiKey !== '';

/** GraphHopper-compatible routing endpoint; empty routes those profiles through BRouter. */
export const graphhopperUrl = value('PUBLIC_GRAPHHOPPER_URL');
export const brouterUrl = orDefault('PUBLIC_BROUTER_URL', 'https://brouter.de/brouter');
export const overpassUrl = orDefault('PUBLIC_OVERPASS_URL', 'https://overpass-api.de/api/interpreter');
export const terrainTilesUrl = orDefault('PUBLIC_TERRAIN_TILES_URL', 'https://tiles.mapterhorn.com/{z}/{x}/{y}.webp');
export const terrainTileJsonUrl = orDefault(
    'PUBLIC_TERRAIN_TILEJSON_URL',
    'https://tiles.mapterhorn.com/tilejson.json',
);
/** Nominatim server of the map's place search (its "search" path is asked). */
export const nominatimUrl = orDefault('PUBLIC_NOMINATIM_URL', 'https://nominatim.openstreetmap.org').replace(
    /\/+$/,
    '',
);
/** EAWS avalanche bulletin files (CAAML JSON), by date and region. */
export const avalancheBulletinsUrl = orDefault(
    'PUBLIC_AVALANCHE_BULLETINS_URL',
    'https://static.avalanche.report/eaws_bulletins',
).replace(/\/+$/, '');
/** EAWS micro-region geometries (GeoJSON), by region. */
export const avalancheRegionsUrl = orDefault(
    'PUBLIC_AVALANCHE_REGIONS_URL',
    'https://regions.avalanches.org/micro-regions',
).replace(/\/+$/, '');
/** Open-Meteo forecast service; its "/v1/forecast" path is asked. */
export const openMeteoUrl = orDefault('PUBLIC_OPEN_METEO_URL', 'https://api.open-meteo.com').replace(/\/+$/, '');
/** Public page telling how to enable WebGL 2, linked when the map cannot run. */
export const webgl2HelpUrl = orDefault('PUBLIC_WEBGL2_HELP_URL', 'https://get.webgl.org/webgl2/');

/** The build this document belongs to: the public site or the copy inside the desktop host. */
export const buildTarget = built.target;
/** The `platform` field of usage events: the operating system of a desktop build, "web" for the site. */
export const analyticsPlatform = built.platform;

// Read through globalThis: the service worker shares these settings and has neither name.
const pageGlobals = globalThis as { window?: unknown; document?: unknown };

/** False only while pages are rendered ahead of time (and in the service worker, which has no page). */
export const isBrowser = pageGlobals.window !== undefined && pageGlobals.document !== undefined;
/** The phone's navigation shell in place of the editor's bars and panels; "true" only in its test build. */
export const navigationShellEnabled = value('PUBLIC_NAVIGATION_SHELL') === 'true';
export const desktopDeepLinksEnabled = true;
export const supportBannerEnabled = false;
/** Sign-in return address on the desktop; its scheme is the one the host registers. */
export const authRedirectUrl = 'app.tramvale://auth';

/** Name of the call-bridge object the desktop host's page script puts on the window. */
export const desktopBridgeGlobal = '__TRAMVALE__';

type WindowLike = Record<string, unknown>;
const pageWindow = () => pageGlobals.window as WindowLike | undefined;

/** True inside the desktop host's window. */
export function isDesktop(): boolean {
    const w = pageWindow();
    return w !== undefined && w[desktopBridgeGlobal] != null;
}

/** True on a native mobile run time; false in the desktop host and in browsers. */
export function isNativePlatform(): boolean {
    const bridge = pageWindow()?.Capacitor as { isNativePlatform?: unknown } | undefined;
    return typeof bridge?.isNativePlatform === 'function' && bridge.isNativePlatform() === true;
}

/** The product's backend is reachable only with its publishable key. */
export const isBackendConfigured = PUBLIC_SUPABASE_ANON_KEY !== '';
