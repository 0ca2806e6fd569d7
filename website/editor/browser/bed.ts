// Headless Chromium over the page under test, served on 127.0.0.1.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { startStaticServer } from '../../serve/static-server.js';
import { launchBrowser } from '../../tests/browser/browser';

const root = fileURLToPath(new URL('../../build-tree-tests/', import.meta.url));
export const shots = fileURLToPath(new URL('../../test-results/tree/', import.meta.url));

export interface TreeTestBed {
    browser: Browser;
    open(query?: string, viewport?: { width: number; height: number }): Promise<Page>;
    close(): Promise<void>;
}

export async function startTestBed(): Promise<TreeTestBed> {
    const server = await startStaticServer({ root });
    const browser = await launchBrowser();
    return {
        browser,
        async open(query = '', viewport = { width: 1100, height: 700 }) {
            const context = await browser.newContext({ viewport });
            const page = await context.newPage();
            page.on('pageerror', (error) => console.error('page error:', error.message));
            await page.goto(`${server.url}/index.html${query}`);
            await page.waitForFunction(() => (window as any).treeTest?.ready);
            await page.evaluate(() => (window as any).treeTest.ready);
            return page;
        },
        async close() {
            await browser.close();
            await server.close();
        },
    };
}

/** Loads GPX texts as files, through the same path as the file chooser; waits until each is open. */
export async function loadTexts(page: Page, files: { name: string; text: string }[]): Promise<void> {
    await page.evaluate(async (files) => {
        const t = (window as any).treeTest;
        await t.loadFiles(files.map((f: { name: string; text: string }) => new File([f.text], f.name)));
        await t.fileActionManager.whenIdle();
    }, files);
    await page.waitForFunction((count) => (window as any).treeTest.fileStateCollection.size === count, files.length);
}

export function fixture(name: string): string {
    return readFileSync(join(realGPXDir, name), 'utf8');
}
