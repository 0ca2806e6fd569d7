// The harness pages of the cloud browser beds, built once a run (vitest's global set-up) for a stand-in
// backend: each bed copies them with its own backend's address and key in the stand-in's place, so no bed
// builds pages of its own.
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import { svelte, vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import { build } from 'vite';
import { buildSettingsDefine } from '../../settings/env.js';

const harness = fileURLToPath(new URL('./harness', import.meta.url));
export const builtHarness = fileURLToPath(new URL('../../build-cloud-tests/harness', import.meta.url));

/** Settings no real backend has, found in the built scripts and replaced by each bed's. */
export const standInBackend = {
    PUBLIC_SUPABASE_URL: 'http://cloud-bed-backend.invalid',
    PUBLIC_SUPABASE_ANON_KEY: 'cloud-bed-anon-key',
};

export default async function buildHarness(): Promise<void> {
    const pages = readdirSync(harness).filter((file) => file.endsWith('.html'));
    await build({
        configFile: false,
        root: harness,
        base: './',
        logLevel: 'warn',
        plugins: [tailwindcss(), svelte({ configFile: false, preprocess: vitePreprocess() })],
        define: buildSettingsDefine(standInBackend),
        build: {
            outDir: builtHarness,
            emptyOutDir: true,
            chunkSizeWarningLimit: 4000,
            rollupOptions: { input: Object.fromEntries(pages.map((page) => [page, join(harness, page)])) },
        },
    });
}
