import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { dropFilesAndWaitForFit, openEditorWith } from './editor-page';

// A colour read from a file reaches the file bar's bands and the map's lines: only hex colours may pass.
const bed = useBrowser();

const segment = (lat: number) =>
    `<trkseg><trkpt lat="${lat}" lon="14"/><trkpt lat="${lat + 0.01}" lon="14.01"/><trkpt lat="${lat + 0.02}" lon="14"/></trkseg>`;
const styled = (color: string, lat: number) =>
    `<trk><name>T${lat}</name><extensions><gpx_style:line><gpx_style:color>${color}</gpx_style:color></gpx_style:line></extensions>${segment(lat)}</trk>`;
const crafted = `<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:gpx_style="http://www.topografix.com/GPX/gpx_style/0/2">
  <metadata><name>Crafted</name></metadata>
  ${styled('red;background:url(http://colour.evil.test/bar.png)', 46)}
  ${styled('#fff 0% 100%), url(http://colour.evil.test/band.png', 46.05)}
</gpx>`;

describe('colours from files', () => {
    it('a crafted colour makes no request and the file keeps its palette colour', async () => {
        const page = await openEditorWith(bed.browser, []);
        const requested: string[] = [];
        page.on('request', (request) => {
            if (request.url().includes('evil.test')) requested.push(request.url());
        });
        await page.locator('#map canvas').waitFor();
        await dropFilesAndWaitForFit(page, [{ name: 'crafted.gpx', text: crafted }]);
        const band = page.locator('[data-item] [data-colors]').first();
        await expect.poll(() => band.getAttribute('data-colors')).toBe('#e8590c');
        const background = await band.evaluate((element) => (element as HTMLElement).style.background);
        expect(background).toContain('rgb(232, 89, 12)');
        expect(background).not.toContain('url(');
        await page.waitForFunction(() => window._map);
        // The line's tiles are cut in the map's worker after the fit: wait until they hold it.
        const lineColors = () =>
            page.evaluate(() => {
                const map = window._map!;
                const layer = map.getStyle().layers.find((l) => l.type === 'line' && map.getSource(l.id))!;
                return map.querySourceFeatures(layer.id).map((feature: any) => feature.properties.color);
            });
        await expect.poll(async () => (await lineColors()).length).toBeGreaterThan(0);
        expect(new Set(await lineColors())).toEqual(new Set(['#e8590c']));
        await page.waitForTimeout(1500);
        expect(requested).toEqual([]);
        await page.screenshot({ path: `${screenshots}file-colors-crafted.png` });
        await page.context().close();
    });
});
