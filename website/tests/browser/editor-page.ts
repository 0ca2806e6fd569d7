// Steps on the real editor page that several test files take.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseGPX, type GPXFile } from 'gpx';
import JSZip from 'jszip';
import type { Browser, BrowserContextOptions, Page } from 'playwright-core';
import { expect, inject } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { openPage } from './browser';
import { dropFiles, type GPXText } from './drop-files';

export { dropFiles, type GPXText };

export const realFile = (name: string): GPXText => ({ name, text: readFileSync(join(realGPXDir, name), 'utf8') });

// About 30 km north from Barcelona, inside the area the official warnings cover.
export const northOfBarcelona: GPXText = {
    name: 'Barcelona-Vic.gpx',
    text:
        '<?xml version="1.0"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">' +
        '<trk><name>Barcelona - Vic</name><trkseg>' +
        Array.from(
            { length: 301 },
            (_, i) =>
                `<trkpt lat="${(41.4 + i * 0.0009).toFixed(5)}" lon="${(2.17 + i * 0.0003).toFixed(5)}"><ele>${100 + i}</ele></trkpt>`,
        ).join('') +
        '</trkseg></trk></gpx>',
};

/**
 * Keeps the text of every notice the page shows from its first load on, also after the notice has gone:
 * on a busy machine a notice raised while the page starts can close before a test looks for it.
 * Call before the page is opened.
 */
export async function recordNotices(page: Page): Promise<() => Promise<string[]>> {
    await page.addInitScript(() => {
        const seen = new Set<Element>();
        window.testScratch = { notices: seen };
        new MutationObserver(() => {
            for (const toast of document.querySelectorAll('[data-sonner-toast]')) seen.add(toast);
        }).observe(document, { childList: true, subtree: true });
    });
    return () =>
        page.evaluate(() => [...(window.testScratch.notices as Set<Element>)].map((toast) => toast.textContent ?? ''));
}

/** Drops files and waits until the map has gone to them: a map click before then lands elsewhere once it moves. */
export async function dropFilesAndWaitForFit(page: Page, files: GPXText[]): Promise<void> {
    const before = await page.evaluate(() => location.hash);
    await dropFiles(page, files);
    await expect.poll(() => page.evaluate(() => location.hash)).not.toBe(before);
}

/** The editor page of the site, in a fresh profile, with the files dropped on it. */
export async function openEditorWith(
    browser: Browser,
    files: GPXText[],
    options: BrowserContextOptions = {},
): Promise<Page> {
    const { page } = await openPage(browser, {
        baseURL: inject('siteUrl'),
        viewport: { width: 1280, height: 800 },
        acceptDownloads: true,
        ...options,
    });
    await page.goto('/app');
    await page.locator('[data-page="editor"] header').waitFor();
    await dropFiles(page, files);
    return page;
}

/** Runs the export of all files; the export closes the open tool. */
async function exportAll(page: Page): Promise<{ name: string; data: Buffer }> {
    await page.keyboard.press('Control+Shift+S');
    const button = page.locator('[data-export-dialog] button', { hasText: /Download/ });
    await button.waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
    const data = readFileSync((await download.path())!);
    await expect.poll(() => page.locator('[data-export-dialog]').count()).toBe(0);
    return { name: download.suggestedFilename(), data };
}

/** The text of the one open file as the export of all files writes it; the export closes the open tool. */
export async function exportedText(page: Page): Promise<string> {
    return (await exportAll(page)).data.toString('utf8');
}

/** The one open file as the export of all files writes it; the export closes the open tool. */
export async function exportedDocument(page: Page): Promise<GPXFile> {
    return parseGPX(await exportedText(page));
}

/** Every open file as the export of all files writes it: one file, or each entry of the archive in name order. */
export async function exportedDocuments(page: Page): Promise<GPXFile[]> {
    const { name, data } = await exportAll(page);
    if (!name.endsWith('.zip')) return [parseGPX(data.toString('utf8'))];
    const archive = await JSZip.loadAsync(data);
    const names = Object.keys(archive.files).sort();
    return Promise.all(names.map(async (entry) => parseGPX(await archive.files[entry].async('string'))));
}

/** Opens a tool from the rail, then leaves the rail so its tooltip closes. */
export async function openTool(page: Page, tool: number, panel: string): Promise<void> {
    await page.locator(`[data-tool-button="${tool}"]`).click();
    await page.locator(panel).waitFor();
    await page.mouse.move(800, 400);
}

/** The point counts of every open file, smallest first, as the export of all files writes them; the export closes the open tool. */
export async function exportedPointCounts(page: Page): Promise<number[]> {
    await page.keyboard.press('Control+Shift+S');
    const button = page.locator('[data-export-dialog] button', { hasText: /Download/ });
    await button.waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
    const data = readFileSync((await download.path())!);
    const texts = download.suggestedFilename().endsWith('.zip')
        ? await Promise.all(Object.values((await JSZip.loadAsync(data)).files).map((entry) => entry.async('string')))
        : [data.toString('utf8')];
    await expect.poll(() => page.locator('[data-export-dialog]').count()).toBe(0);
    return texts.map((gpx) => parseGPX(gpx).getNumberOfTrackPoints()).sort((a, b) => a - b);
}

/** Centres the map on a position at a zoom through the address, as a shared map link does; gives the centre's page pixel. */
export async function centreMap(page: Page, zoom: number, lat: number, lon: number): Promise<{ x: number; y: number }> {
    await page.evaluate(([z, a, o]) => (location.hash = `#${z}/${a}/${o}`), [zoom, lat, lon]);
    const box = (await page.locator('#map canvas').boundingBox())!;
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}
