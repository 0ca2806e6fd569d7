import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { dropFilesAndWaitForFit, openEditorWith } from './editor-page';

// A colour read from a file or from a stored record reaches the file bar's bands and the map's lines: only hex
// colours may pass.
const bed = useBrowser();

const hostile = [
    'red;background:url(http://colour.evil.test/bar.png)',
    '#fff 0% 100%), url(http://colour.evil.test/band.png',
];

const segment = (lat: number) =>
    `<trkseg><trkpt lat="${lat}" lon="14"/><trkpt lat="${lat + 0.01}" lon="14.01"/><trkpt lat="${lat + 0.02}" lon="14"/></trkseg>`;
const styled = (color: string, lat: number) =>
    `<trk><name>T${lat}</name><extensions><gpx_style:line><gpx_style:color>${color}</gpx_style:color></gpx_style:line></extensions>${segment(lat)}</trk>`;
const withColors = (colors: string[]) => `<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:gpx_style="http://www.topografix.com/GPX/gpx_style/0/2">
  <metadata><name>Crafted</name></metadata>
  ${styled(colors[0], 46)}
  ${styled(colors[1], 46.05)}
</gpx>`;

/**
 * Writes the colours into the stored record of the open file, as a record an earlier version or another
 * program wrote them would hold them, and reopens the page on it.
 */
async function storeColors(page: Page, colors: string[]): Promise<void> {
    const write = (colors: string[]) =>
        new Promise<boolean>((resolve, reject) => {
            const request = indexedDB.open('Database');
            request.onerror = () => reject(request.error);
            request.onsuccess = () => {
                const database = request.result;
                const transaction = database.transaction('files', 'readwrite');
                const files = transaction.objectStore('files');
                const cursor = files.openCursor();
                let written = false;
                cursor.onsuccess = () => {
                    const found = cursor.result;
                    if (!found) return;
                    const record = found.value;
                    if (record.metadata?.name === 'Crafted' && record.trk?.length === colors.length) {
                        record.trk.forEach((track: any, k: number) => {
                            track.extensions['gpx_style:line']['gpx_style:color'] = colors[k];
                        });
                        found.update(record);
                        written = true;
                    }
                    found.continue();
                };
                transaction.oncomplete = () => {
                    database.close();
                    resolve(written);
                };
            };
        });
    await expect.poll(() => page.evaluate(write, colors)).toBe(true);
    await page.reload();
}

describe('colours from files', () => {
    it.each<[string, string, (page: Page) => Promise<void>]>([
        ['read from a file', 'crafted', async () => {}],
        ['stored in the record of an open file', 'stored', (page) => storeColors(page, hostile)],
    ])('a crafted colour %s makes no request and the file keeps its palette colour', async (_name, shot, arrive) => {
        const page = await openEditorWith(bed.browser, []);
        const requested: string[] = [];
        page.on('request', (request) => {
            if (request.url().includes('evil.test')) requested.push(request.url());
        });
        await page.locator('#map canvas').waitFor();
        const read = shot === 'crafted' ? hostile : ['abcdef', '123456'];
        await dropFilesAndWaitForFit(page, [{ name: 'crafted.gpx', text: withColors(read) }]);
        await arrive(page);
        const band = page.locator('[data-item] [data-colors]').first();
        await expect.poll(() => band.getAttribute('data-colors')).toBe('#e8590c');
        const background = await band.evaluate((element) => (element as HTMLElement).style.background);
        expect(background).toContain('rgb(232, 89, 12)');
        expect(background).not.toContain('url(');
        await page.waitForFunction(() => window._map);
        // The line's tiles are cut in the map's worker after the fit: wait until they hold it. Only the file's
        // segments count: on a busy machine the invisible warm-up line may still be there.
        const lineColors = () =>
            page.evaluate(() => {
                const map = window._map!;
                return map
                    .getStyle()
                    .layers.filter((l) => l.type === 'line' && map.getSource(l.id))
                    .flatMap((layer) => map.querySourceFeatures(layer.id))
                    .filter((feature: any) => feature.properties.trackSegmentId !== undefined)
                    .map((feature: any) => feature.properties.color);
            });
        await expect.poll(async () => (await lineColors()).length).toBeGreaterThan(0);
        expect(new Set(await lineColors())).toEqual(new Set(['#e8590c']));
        await page.waitForTimeout(1500);
        expect(requested).toEqual([]);
        await page.screenshot({ path: `${screenshots}file-colors-${shot}.png` });
        await page.context().close();
    });
});
