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

// Every page of the harness folder is built: a test file adds its page beside the others.
function harnessPages(): Record<string, string> {
    const pages = readdirSync(harness).filter((name) => name.endsWith('.html'));
    return Object.fromEntries(pages.map((name) => [name.replace(/\.html$/, ''), join(harness, name)]));
}

/**
 * Builds into build-cloud-tests/<name>, so that test files running side by side keep their own pages; only
 * the named harness pages when given (a page with the whole menu bar takes a while to build).
 */
export async function startCloudBed(name: string, only?: string[]): Promise<CloudBed> {
    const outDir = fileURLToPath(new URL(`../../build-cloud-tests/${name}`, import.meta.url));
    const site = await startStaticServer({ root: outDir });
    const pageUrl = `${site.url}/`;
    const pages = harnessPages();
    // A sign-in may return to any page of the bed.
    const backend = await startBackend({
        redirectUrls: [pageUrl, ...Object.keys(pages).map((page) => `${pageUrl}${page}.html`)],
    });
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
            rollupOptions: {
                input: only ? Object.fromEntries(only.map((page) => [page, pages[page]])) : pages,
            },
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
