// The cloud browser bed: a page origin of its own, the real local backend that may send sign-ins back to
// it, the harness pages as a build for that backend has them, and Chromium.
import { cpSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser } from 'playwright-core';
import { startStaticServer } from '../../serve/static-server.js';
import { launchBrowser } from '../../tests/browser/browser';
import { startBackend, type LocalBackend } from '../test/local-backend';
import { builtHarness, standInBackend } from './harness-build';

export interface CloudBed {
    /** The site's root address, with a trailing slash. */
    pageUrl: string;
    backend: LocalBackend;
    browser: Browser;
    close(): Promise<void>;
}

/** Copies the built harness into `outDir` with the backend's address and key in the stand-in's place. */
function copyForBackend(outDir: string, backend: LocalBackend): void {
    rmSync(outDir, { recursive: true, force: true });
    cpSync(builtHarness, outDir, { recursive: true });
    const settings: [string, string][] = [
        [standInBackend.PUBLIC_SUPABASE_URL, backend.url],
        [standInBackend.PUBLIC_SUPABASE_ANON_KEY, backend.anonKey],
    ];
    const found = new Set<string>();
    for (const file of readdirSync(outDir, { recursive: true, encoding: 'utf8' })) {
        if (!file.endsWith('.js')) continue;
        const path = join(outDir, file);
        const built = readFileSync(path, 'utf8');
        let script = built;
        for (const [standIn, value] of settings) {
            if (!script.includes(standIn)) continue;
            found.add(standIn);
            script = script.replaceAll(standIn, value);
        }
        if (script !== built) writeFileSync(path, script);
    }
    if (found.size !== settings.length)
        throw new Error(`the built harness in ${builtHarness} lacks the backend settings`);
}

/**
 * Serves the harness pages from build-cloud-tests/<name>, one folder a test file, for a backend of its own
 * that sign-ins from the named pages (without ".html") may return to.
 */
export async function startCloudBed(name: string, pages: readonly string[]): Promise<CloudBed> {
    const outDir = fileURLToPath(new URL(`../../build-cloud-tests/${name}`, import.meta.url));
    const site = await startStaticServer({ root: outDir });
    const pageUrl = `${site.url}/`;
    // A sign-in may return to any page of the bed.
    const backend = await startBackend({ redirectUrls: [pageUrl, ...pages.map((page) => `${pageUrl}${page}.html`)] });
    copyForBackend(outDir, backend);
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
