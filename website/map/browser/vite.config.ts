// Builds the page under test of the map's browser tests: the real map component over the fixture services.
import { svelte, vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { buildSettingsDefine } from '../../settings/env.js';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The host name the browser sends to the loopback fixture server. */
export const SERVICES_HOST = 'services.test';

export default defineConfig({
    root: here('./harness'),
    // The site's static files (the offline regions among them) are served beside the page.
    publicDir: here('../../static'),
    base: './',
    logLevel: 'warn',
    plugins: [tailwindcss(), svelte({ configFile: false, preprocess: vitePreprocess() })],
    resolve: { alias: { '$app/state': here('./harness/app-state.ts') } },
    define: buildSettingsDefine({
        PUBLIC_TERRAIN_TILES_URL: `http://${SERVICES_HOST}/terrain/{z}/{x}/{y}.webp`,
        PUBLIC_TERRAIN_TILEJSON_URL: `http://${SERVICES_HOST}/terrain/tilejson.json`,
        PUBLIC_NOMINATIM_URL: `http://${SERVICES_HOST}/nominatim`,
        PUBLIC_OVERPASS_URL: `http://${SERVICES_HOST}/overpass/api/interpreter`,
        PUBLIC_SITE_URL: 'http://site.test',
    }),
    build: { outDir: here('../../build-map-tests'), emptyOutDir: true, chunkSizeWarningLimit: 4000 },
});
