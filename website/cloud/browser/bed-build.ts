// The cloud browser bed: a page origin of its own, the real local backend that may send sign-ins back to
// it, the harness pages built for that backend, and Chromium.
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import { svelte, vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import type { Browser } from 'playwright-core';
import { build } from 'vite';
import { startStaticServer } from '../../serve/static-server.js';
import { buildSettingsDefine } from '../../settings/env.js';
import { launchBrowser } from '../../tests/browser/browser';
import { startBackend, type LocalBackend } from '../test/local-backend';

const harness = fileURLToPath(new URL('./harness', import.meta.url));

export interface CloudBed {
    /** The site's root address, with a trailing slash. */
    pageUrl: string;
    backend: LocalBackend;
    browser: Browser;
    close(): Promise<void>;
}

// A test file adds its page beside the others and names the pages it opens: beds build side by side, so
// each page less is time every bed saves on a busy machine.
function harnessPages(names: readonly string[]): Record<string, string> {
    return Object.fromEntries(names.map((page) => [page, join(harness, `${page}.html`)]));
}

/** Builds the named harness pages (without ".html") into build-cloud-tests/<name>, one folder a test file. */
export async function startCloudBed(name: string, pages: readonly string[]): Promise<CloudBed> {
    const outDir = fileURLToPath(new URL(`../../build-cloud-tests/${name}`, import.meta.url));
    const site = await startStaticServer({ root: outDir });
    const pageUrl = `${site.url}/`;
    // A sign-in may return to any page of the bed.
    const backend = await startBackend({ redirectUrls: [pageUrl, ...pages.map((page) => `${pageUrl}${page}.html`)] });
    await build({
        configFile: false,
        root: harness,
        base: './',
        logLevel: 'warn',
        plugins: [tailwindcss(), svelte({ configFile: false, preprocess: vitePreprocess() })],
        define: buildSettingsDefine({ PUBLIC_SUPABASE_URL: backend.url, PUBLIC_SUPABASE_ANON_KEY: backend.anonKey }),
        build: {
            outDir,
            emptyOutDir: true,
            chunkSizeWarningLimit: 4000,
            rollupOptions: { input: harnessPages(pages) },
        },
    });
    const browser = await launchBrowser();
    return {
        pageUrl,
        backend,
        browser,
        async close() {
            await browser.close();
            await backend.stop();
            await site.close();
        },
    };
}
