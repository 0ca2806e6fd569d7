import { parseGPX, type GPXFile } from 'gpx';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { useBrowser } from './bed';
import {
    dropFilesAndWaitForFit,
    exportedDocuments,
    openEditorWith,
    openTool,
    realFile,
    type GPXText,
} from './editor-page';

// The generated landscape the loopback server's terrain tiles are drawn from (plain JavaScript, loaded
// at run time so the type check of the site leaves it alone).
const terrainGenerator = new URL('../../../tests/services/generators/terrain.js', import.meta.url).href;
let height: (lon: number, lat: number) => number;
const bed = useBrowser({ services: true });

beforeAll(async () => {
    ({ height } = await import(terrainGenerator));
});

const Tools = { MERGE: 4, EXTRACT: 5, ELEVATION: 6, CLEAN: 8 } as const;

/** The editor with the files dropped on it, the first one selected, and the file tree at the side where
 *  the tool panel does not cover it. */
async function openEditor(files: GPXText[]): Promise<Page> {
    const page = await openEditorWith(bed.browser, []);
    await dropFilesAndWaitForFit(page, files);
    await page.locator(`[data-item="gpx-${files.length - 1}"]`).waitFor();
    await expect.poll(() => page.locator('[data-item="gpx-0"]').getAttribute('data-selected')).toBe('true');
    await page.keyboard.press('Control+l');
    await page.locator('[data-file-tree] [data-item="gpx-0"]').waitFor();
    return page;
}

const pointCount = (files: GPXFile[]) => files.reduce((sum, file) => sum + file.getNumberOfTrackPoints(), 0);
const segmentCounts = (file: GPXFile) => file.trk.map((track) => track.trkseg.length);

interface PointSpec {
    lat: number;
    lon: number;
    ele?: number;
    name?: string;
}

function gpxOf(points: PointSpec[], waypoints: PointSpec[] = []): string {
    const ele = (p: PointSpec) => (p.ele === undefined ? '' : `<ele>${p.ele}</ele>`);
    const wpt = waypoints
        .map((p) => `<wpt lat="${p.lat}" lon="${p.lon}">${ele(p)}<name>${p.name}</name></wpt>`)
        .join('');
    const trkpt = points.map((p) => `<trkpt lat="${p.lat}" lon="${p.lon}">${ele(p)}</trkpt>`).join('');
    return `<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">${wpt}<trk><trkseg>${trkpt}</trkseg></trk></gpx>`;
}

describe('clean tool', () => {
    // 21 points eastwards along 45° N, 0.001° apart (about 23 px at zoom 14), and two points of interest.
    const line = Array.from({ length: 21 }, (_, i) => ({ lat: 45, lon: Number((6 + i * 0.001).toFixed(3)) }));
    const waypoints = [
        { lat: 45, lon: 6.01, name: 'middle' },
        { lat: 45.0005, lon: 6.018, name: 'east' },
    ];
    const view = '#14/45/6.01';

    /** Shows the line at a known place: its middle point at the map's centre, at zoom 14. */
    async function showLine(page: Page): Promise<{ x: number; y: number }> {
        // The map has fitted itself to the dropped file; the address now moves it where the test wants it.
        await page.evaluate((hash) => (location.hash = hash), view);
        await expect.poll(() => page.evaluate(() => location.hash)).toBe(view);
        const box = (await page.locator('#map canvas').boundingBox())!;
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }

    /** Drags a rectangle 200 × 80 px around the centre: it holds the line's middle nine points and "middle". */
    async function dragRectangle(page: Page, centre: { x: number; y: number }): Promise<void> {
        await page.mouse.move(centre.x + 100, centre.y - 40);
        await page.mouse.down();
        await page.mouse.move(centre.x, centre.y, { steps: 4 });
        await page.mouse.move(centre.x - 100, centre.y + 40, { steps: 4 });
        await page.mouse.up();
    }

    it('deletes the points inside the rectangle, then, after an undo, those outside it', async () => {
        const page = await openEditor([{ name: 'line.gpx', text: gpxOf(line, waypoints) }]);
        await openTool(page, Tools.CLEAN, '[data-tool="clean"]');
        const panel = page.locator('[data-tool="clean"]');
        const button = panel.getByRole('button', { name: 'Delete' });
        await expect.poll(() => panel.locator('[data-help-note]').innerText()).toContain('Select a rectangle area');
        expect(await panel.locator('#delete-trkpt').isChecked()).toBe(true);
        expect(await panel.locator('#delete-wpt').isChecked()).toBe(true);
        expect(await panel.getByLabel('Delete inside selection').isChecked()).toBe(true);
        expect(await button.isDisabled()).toBe(true);

        const centre = await showLine(page);
        await dragRectangle(page, centre);
        await expect.poll(() => button.isDisabled()).toBe(false);
        // Dragging drew the rectangle instead of moving the map.
        expect(await page.evaluate(() => location.hash)).toBe(view);
        await button.click();
        // The rectangle is gone with the delete; a new one is needed for the next.
        await expect.poll(() => button.isDisabled()).toBe(true);

        const [inside] = await exportedDocuments(page);
        expect(inside.getNumberOfTrackPoints()).toBe(12);
        expect(inside.wpt.map((waypoint) => waypoint.name)).toEqual(['east']);

        await page.keyboard.press('Control+z');
        await openTool(page, Tools.CLEAN, '[data-tool="clean"]');
        await panel.getByLabel('Delete outside selection').check();
        await showLine(page);
        await dragRectangle(page, centre);
        await button.click();
        const [outside] = await exportedDocuments(page);
        const kept = outside.trk[0].trkseg.flatMap((segment) => segment.trkpt.map((point) => point.getLongitude()));
        expect(kept).toEqual([6.006, 6.007, 6.008, 6.009, 6.01, 6.011, 6.012, 6.013, 6.014]);
        expect(outside.wpt.map((waypoint) => waypoint.name)).toEqual(['middle']);
        await page.context().close();
    });

    it('keeps the points of interest when only GPS points are to go, and gives the map back when closed', async () => {
        const page = await openEditor([{ name: 'line.gpx', text: gpxOf(line, waypoints) }]);
        await openTool(page, Tools.CLEAN, '[data-tool="clean"]');
        const panel = page.locator('[data-tool="clean"]');
        await panel.locator('#delete-wpt').uncheck();
        const centre = await showLine(page);
        await dragRectangle(page, centre);
        await panel.getByRole('button', { name: 'Delete' }).click();

        // Closed, the tool no longer draws: a drag pans the map again.
        await page.keyboard.press('Escape');
        await expect.poll(() => page.locator('[data-tool="clean"]').count()).toBe(0);
        await dragRectangle(page, centre);
        await expect.poll(() => page.evaluate(() => location.hash)).not.toBe(view);

        const [file] = await exportedDocuments(page);
        expect(file.getNumberOfTrackPoints()).toBe(12);
        expect(file.wpt.map((waypoint) => waypoint.name)).toEqual(['middle', 'east']);
        await page.context().close();
    });
});

describe('merge and extract tools', () => {
    // Mojstrovka: one track of one segment, its times all one instant; Cerknica: eight timed tracks of
    // one segment each (the first one empty).
    const files = [realFile('Mojstrovka.gpx'), realFile('cerknicko-jezero.gpx')];
    const allPoints = files.reduce((sum, file) => sum + parseGPX(file.text).getNumberOfTrackPoints(), 0);

    it('enables merging by what is selected, merges contents into the first item and extracts them again', async () => {
        const page = await openEditor(files);
        await openTool(page, Tools.MERGE, '[data-tool="merge"]');
        const panel = page.locator('[data-tool="merge"]');
        const button = panel.getByRole('button', { name: 'Merge selection' });
        const help = panel.locator('[data-help-note]');

        // One file of one trace: nothing to connect, and the tip tells how to select more. Its times are
        // all one instant, so there are no time gaps to remove.
        expect(await button.isDisabled()).toBe(true);
        await expect.poll(() => help.innerText()).toContain('must contain several traces');
        expect(await panel.locator('[data-selection-tip] kbd').innerText()).toMatch(/Ctrl\s*\+?\s*Click/i);
        expect(await panel.locator('#remove-gaps').count()).toBe(0);

        // One file of eight timed tracks: its traces can be connected, with or without their time gaps.
        await page.locator('[data-item="gpx-1"]').click();
        await expect.poll(() => button.isDisabled()).toBe(false);
        await expect.poll(() => help.innerText()).toContain('single continuous trace');
        await expect.poll(() => panel.locator('#remove-gaps').count()).toBe(1);

        // Both files: contents can be merged too; time gaps only matter when connecting.
        await page.locator('[data-item="gpx-0"]').click({ modifiers: ['Control'] });
        await panel.getByLabel('Merge the contents and keep the traces disconnected').check();
        await expect.poll(() => button.isDisabled()).toBe(false);
        await expect.poll(() => help.innerText()).toContain('inside the first item');
        expect(await panel.locator('#remove-gaps').count()).toBe(0);
        await button.click();
        await expect.poll(() => page.locator('[data-item="gpx-1"]').count()).toBe(0);

        await openTool(page, Tools.EXTRACT, '[data-tool="extract"]');
        const extract = page.locator('[data-tool="extract"]').getByRole('button', { name: 'Extract' });
        await page.locator('[data-item="gpx-0"]').click();
        await expect.poll(() => extract.isDisabled()).toBe(false);
        const merged = await exportedDocuments(page);
        expect(merged).toHaveLength(1);
        expect(merged[0].trk).toHaveLength(9);
        expect(pointCount(merged)).toBe(allPoints);

        await openTool(page, Tools.EXTRACT, '[data-tool="extract"]');
        await extract.click();
        await expect.poll(() => page.locator('[data-item^="gpx-"]').count()).toBe(9);
        const extracted = await exportedDocuments(page);
        expect(extracted.every((file) => file.trk.length === 1)).toBe(true);
        expect(pointCount(extracted)).toBe(allPoints);
        await page.context().close();
    });

    it('connects two files into one trace, and refuses to extract a file of one trace', async () => {
        const page = await openEditor(files);
        await openTool(page, Tools.EXTRACT, '[data-tool="extract"]');
        const extractPanel = page.locator('[data-tool="extract"]');
        expect(await extractPanel.getByRole('button', { name: 'Extract' }).isDisabled()).toBe(true);
        await expect
            .poll(() => extractPanel.locator('[data-help-note]').innerText())
            .toContain('items with multiple traces');

        await openTool(page, Tools.MERGE, '[data-tool="merge"]');
        const panel = page.locator('[data-tool="merge"]');
        await page.locator('[data-item="gpx-1"]').click({ modifiers: ['Control'] });
        await panel.locator('#remove-gaps').check();
        await panel.getByRole('button', { name: 'Merge selection' }).click();
        await expect.poll(() => page.locator('[data-item="gpx-1"]').count()).toBe(0);
        const [merged] = await exportedDocuments(page);
        expect(segmentCounts(merged)).toEqual([1]);
        expect(merged.getNumberOfTrackPoints()).toBe(allPoints);
        await page.context().close();
    });
});

describe('elevation tool', () => {
    // Points in two terrain tiles at zoom 12: east of the prime meridian (served from the generated
    // landscape) and west of it (a tile that cannot be had). Every point starts at 123 m.
    const east = [0.001, 0.002, 0.003].map((lon) => ({ lat: 0.01, lon, ele: 123 }));
    const west = [-0.002, -0.001].map((lon) => ({ lat: 0.01, lon, ele: 123 }));
    const waypoint = { lat: 0.01, lon: 0.0025, name: 'summit' };

    /** Terrain tiles answered by the loopback server, but for the western tile. */
    async function serveTerrain(page: Page): Promise<void> {
        await page.route('https://tiles.mapterhorn.com/**', async (route) => {
            const path = new URL(route.request().url()).pathname;
            const tile = /^\/12\/(\d+)\/\d+\.webp$/.exec(path);
            if (tile && Number(tile[1]) < 2048) return route.fulfill({ status: 404, body: 'no tile' });
            const reply = await fetch(`${bed.services.origin}/terrain${path}`);
            await route.fulfill({
                status: reply.status,
                contentType: reply.headers.get('content-type') ?? undefined,
                body: Buffer.from(await reply.arrayBuffer()),
            });
        });
    }

    it('gives points and waypoints the terrain elevation and keeps those whose terrain is missing, saying how many', async () => {
        const page = await openEditor([{ name: 'meridian.gpx', text: gpxOf([...west, ...east], [waypoint]) }]);
        await serveTerrain(page);
        await openTool(page, Tools.ELEVATION, '[data-tool="elevation"]');
        const panel = page.locator('[data-tool="elevation"]');
        await expect.poll(() => panel.locator('[data-help-note]').innerText()).toContain('replace it with data');
        await panel.getByRole('button', { name: 'Request elevation data' }).click();
        await expect
            .poll(() => page.locator('[data-sonner-toast]').allInnerTexts())
            .toContainEqual(expect.stringContaining('could not be had for 2 points'));

        const [file] = await exportedDocuments(page);
        const points = file.trk[0].trkseg[0].trkpt;
        expect(points.slice(0, 2).map((point) => point.ele)).toEqual([123, 123]);
        for (const point of [...points.slice(2), ...file.wpt]) {
            expect(point.ele).toBeCloseTo(height(point.getLongitude(), point.getLatitude()), -1);
        }
        expect(file.wpt[0].ele).not.toBeUndefined();
        await page.context().close();
    });

    it('is offered for a selected waypoint alone, and not without a selection', async () => {
        const page = await openEditor([{ name: 'meridian.gpx', text: gpxOf(east, [waypoint]) }]);
        await serveTerrain(page);
        await openTool(page, Tools.ELEVATION, '[data-tool="elevation"]');
        const panel = page.locator('[data-tool="elevation"]');
        const button = panel.getByRole('button', { name: 'Request elevation data' });
        await page.locator('[data-item="gpx-0"]').click({ modifiers: ['Control'] });
        await expect.poll(() => button.isDisabled()).toBe(true);
        await expect.poll(() => panel.locator('[data-help-note]').innerText()).toContain('Select a file item');

        await page.locator('[data-file-tree] [data-chevron]').first().click();
        const group = page.locator('[data-tree-node]', { has: page.locator('[data-item="gpx-0-waypoints"]') }).last();
        await group.locator('[data-chevron]').first().click();
        await page.locator('[data-item="gpx-0-waypoint-0"]').click();
        await expect.poll(() => button.isDisabled()).toBe(false);
        await button.click();
        await expect
            .poll(async () => (await exportedDocuments(page))[0].wpt[0].ele)
            .toBeCloseTo(height(0.0025, 0.01), -1);
        await page.context().close();
    });
});
