// Builds the page under test of the file tree and profile browser tests; it is never part of the site.
import { svelte, vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { buildSettingsDefine } from '../../settings/env.js';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
    root: here('./harness'),
    base: './',
    logLevel: 'warn',
    plugins: [tailwindcss(), svelte({ configFile: false, preprocess: vitePreprocess() })],
    define: buildSettingsDefine({ PUBLIC_SITE_URL: 'http://site.test' }),
    build: { outDir: here('../../build-tree-tests'), emptyOutDir: true, chunkSizeWarningLimit: 4000 },
});
