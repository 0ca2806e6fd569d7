// The cloud browser bed: a page origin of its own, the real local backend that may send sign-ins back to
// it, the harness pages built for that backend, and Chromium.
import { fileURLToPath } from 'node:url';
import { readdirSync } from 'node:fs';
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

// A test file adds its page beside the others; every page is built unless the test names the ones it opens
// (beds build side by side, so each page less is time every bed saves on a busy machine).
function harnessPages(only?: string[]): Record<string, string> {
    const pages = readdirSync(harness)
        .filter((name) => name.endsWith('.html'))
        .map((name) => name.replace(/\.html$/, ''))
        .filter((page) => !only || only.includes(page));
    return Object.fromEntries(pages.map((page) => [page, join(harness, `${page}.html`)]));
}

/**
 * Builds into build-cloud-tests/<name>, so that test files running side by side keep their own pages;
 * `pages` names the harness pages to build (without ".html"), all when not given.
 */
export async function startCloudBed(name: string, pages?: string[]): Promise<CloudBed> {
    const outDir = fileURLToPath(new URL(`../../build-cloud-tests/${name}`, import.meta.url));
    const site = await startStaticServer({ root: outDir });
    const pageUrl = `${site.url}/`;
    const backend = await startBackend({ redirectUrls: [pageUrl, `${pageUrl}account.html`] });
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
