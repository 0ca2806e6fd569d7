// The file tree and profile test page on the one test bed, served on 127.0.0.1.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { realGPXDir } from '../../../gpx/test/fixtures';
import '../../tests/browser/page-handle';
import { startBed, type PageBed } from '../../tests/browser/bed';

export const shots = fileURLToPath(new URL('../../test-results/tree/', import.meta.url));

export interface TreeTestBed extends PageBed {
    /** A fresh page (its own storage) with the tree, once its store is connected. */
    open(query?: string, viewport?: { width: number; height: number }): Promise<Page>;
}

export async function startTestBed(): Promise<TreeTestBed> {
    const bed = await startBed({ pages: fileURLToPath(new URL('../../build-tree-tests/', import.meta.url)) });
    return Object.assign(bed, {
        async open(query = '', viewport = { width: 1100, height: 700 }) {
            const page = await bed.newPage(`/index.html${query}`, viewport);
            await page.waitForFunction(() => window.treeTest?.ready);
            await page.evaluate(() => window.treeTest.ready);
            return page;
        },
    });
}

/** Loads GPX texts as files, through the same path as the file chooser; waits until each is open. */
export async function loadTexts(page: Page, files: { name: string; text: string }[]): Promise<void> {
    await page.evaluate(async (files) => {
        const t = window.treeTest;
        await t.loadFiles(files.map((f: { name: string; text: string }) => new File([f.text], f.name)));
        await t.fileActionManager.whenIdle();
    }, files);
    await page.waitForFunction((count) => window.treeTest.fileStateCollection.size === count, files.length);
}

export function fixture(name: string): string {
    return readFileSync(join(realGPXDir, name), 'utf8');
}
