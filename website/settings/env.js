// Reads the public build settings from the build's environment. Every value is text, empty when unset;
// nothing here has a built-in value, so no key or address of a deployment is ever committed.

/** Names of the settings compiled into the document. */
export const settingNames = [
    'PUBLIC_SUPABASE_URL',
    'PUBLIC_SUPABASE_ANON_KEY',
    'PUBLIC_MAPTILER_KEY',
    'PUBLIC_STRAVA_CLIENT_ID',
    'PUBLIC_LINZ_KEY',
    'PUBLIC_ORDNANCE_SURVEY_KEY',
    'PUBLIC_FINLAND_KEY',
    'PUBLIC_IGN_FR_KEY',
    'PUBLIC_GRAPHHOPPER_URL',
    'PUBLIC_BROUTER_URL',
    'PUBLIC_OVERPASS_URL',
    'PUBLIC_TERRAIN_TILES_URL',
    'PUBLIC_TERRAIN_TILEJSON_URL',
    'PUBLIC_NOMINATIM_URL',
    'PUBLIC_OPEN_METEO_URL',
    'PUBLIC_WEBGL2_HELP_URL',
    'PUBLIC_SITE_URL',
    'PUBLIC_SITE_NAME',
    'PUBLIC_CONTACT_EMAIL',
    'PUBLIC_ADMIN_EMAIL',
    'PUBLIC_SUPPORT_LINK',
    'PUBLIC_GOOGLE_DRIVE_KEY',
    'PUBLIC_MAPILLARY_TOKEN',
    'PUBLIC_AVALANCHE_BULLETINS_URL',
    'PUBLIC_AVALANCHE_REGIONS_URL',
    'PUBLIC_NAVIGATION_SHELL',
    'PUBLIC_DOCSEARCH_APP_ID',
    'PUBLIC_DOCSEARCH_API_KEY',
];

/** @typedef {'web' | 'desktop'} BuildTarget */

/**
 * @param {Record<string, string | undefined>} env
 * @returns {{ target: BuildTarget, platform: string, values: Record<string, string> }}
 */
export function readBuildSettings(env) {
    /** @type {Record<string, string>} */
    const values = {};
    for (const name of settingNames) values[name] = (env[name] ?? '').trim();
    const target = env.TRAMVALE_TARGET === 'desktop' ? 'desktop' : 'web';
    return { target, platform: target === 'desktop' ? hostPlatform(env.TRAMVALE_PLATFORM) : 'web', values };
}

/**
 * The operating system the desktop build is made for, as the usage events name it.
 * @param {string | undefined} explicit
 */
function hostPlatform(explicit) {
    if (explicit) return explicit;
    switch (process.platform) {
        case 'win32':
            return 'windows';
        case 'darwin':
            return 'macos';
        default:
            return process.platform;
    }
}

/**
 * Compile-time replacements for the settings module.
 * @param {Record<string, string | undefined>} env
 */
export function buildSettingsDefine(env) {
    return { __BUILD_SETTINGS__: JSON.stringify(readBuildSettings(env)) };
}
