import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';

const siteUrl = inject('siteUrl');
const bed = useBrowser({ services: true });

type Line = [number, number][];

/** The editor at zoom 14, its routing requests answered by the loopback engine. */
async function openEditor(): Promise<{ page: Page; errors: string[] }> {
    const opened = await openPage(bed.browser, { baseURL: siteUrl, viewport: { width: 1280, height: 800 } });
    await opened.page.route(/\/brouter\?/, async (route) => {
        const query = new URL(route.request().url()).search;
        const reply = await fetch(`${bed.services.origin}/routing/brouter${query}`);
        await route.fulfill({ status: reply.status, contentType: 'application/json', body: await reply.text() });
    });
    await opened.page.goto('/app#14/41.39/2.17');
    await opened.page.locator('[data-page="editor"] header').waitFor();
    await opened.page.locator('#map canvas').waitFor();
    return opened;
}

/**
 * The segments of every stored file, as [lat, lon] lists (points inline, or in the blocks a segment names:
 * lists of points, or columns of numbers with the points they cannot hold kept whole).
 */
function storedLines(page: Page): Promise<Line[][]> {
    return page.evaluate(
        () =>
            new Promise<Line[][]>((resolve, reject) => {
                type Point = { attributes: { lat: number; lon: number } };
                type Columns = { count: number; lat: Float64Array; lon: Float64Array; whole: Record<number, Point> };
                const blockPoints = (block: Point[] | Columns): Point[] =>
                    Array.isArray(block)
                        ? block
                        : Array.from(
                              { length: block.count },
                              (_, k) => block.whole[k] ?? { attributes: { lat: block.lat[k], lon: block.lon[k] } },
                          );
                type Stored = { trk: { trkseg: { trkpt?: Point[]; blocks?: string[] }[] }[] };
                const open = indexedDB.open('Database');
                open.onerror = () => reject(open.error);
                open.onsuccess = () => {
                    const db = open.result;
                    const transaction = db.transaction(['files', 'points']);
                    const files = transaction.objectStore('files').getAll();
                    const blocks = new Map<string, Point[]>();
                    const cursor = transaction.objectStore('points').openCursor();
                    cursor.onsuccess = () => {
                        if (!cursor.result) return;
                        blocks.set(String(cursor.result.key), blockPoints(cursor.result.value as Point[] | Columns));
                        cursor.result.continue();
                    };
                    transaction.onerror = () => reject(transaction.error);
                    transaction.oncomplete = () => {
                        db.close();
                        const points = (segment: { trkpt?: Point[]; blocks?: string[] }) =>
                            segment.trkpt ?? (segment.blocks ?? []).flatMap((key) => blocks.get(key) ?? []);
                        resolve(
                            (files.result as Stored[]).map((file) =>
                                file.trk.flatMap((track) =>
                                    track.trkseg.map((segment) =>
                                        points(segment).map(
                                            (p) => [p.attributes.lat, p.attributes.lon] as [number, number],
                                        ),
                                    ),
                                ),
                            ),
                        );
                    };
                };
            }),
    );
}

/** The one segment of the one open file ([] when none). */
async function line(page: Page): Promise<Line> {
    const files = await storedLines(page);
    return files[0]?.[0] ?? [];
}

const metres = ([lat1, lon1]: [number, number], [lat2, lon2]: [number, number]) =>
    Math.hypot((lat2 - lat1) * 111_320, (lon2 - lon1) * 111_320 * Math.cos((lat1 * Math.PI) / 180));

/** No gap longer than the engine's step, so the route is one piece. */
const continuous = (points: Line) => points.every((point, i) => i === 0 || metres(points[i - 1], point) < 200);

async function mapCentre(page: Page): Promise<{ x: number; y: number }> {
    const box = (await page.locator('#map canvas').boundingBox())!;
    // Right of the tool panel, which covers the map's left side.
    return { x: box.x + box.width * 0.65, y: box.y + box.height / 2 };
}

async function openRoutingTool(page: Page): Promise<void> {
    await page.locator('[data-tool-button="0"]').click();
    await page.locator('[data-routing-panel]').waitFor();
}

const canvasCursor = (page: Page) =>
    page.locator('#map canvas').evaluate((canvas) => (canvas as HTMLElement).style.cursor);

/** Moves over the line until the temporary anchor is offered (the line is drawn anew after each change). */
async function hoverUntilOffered(page: Page, at: { x: number; y: number }): Promise<void> {
    await expect
        .poll(async () => {
            await page.mouse.move(at.x - 3, at.y);
            await page.mouse.move(at.x, at.y);
            return canvasCursor(page);
        })
        .toBe('pointer');
}

/** The place at a screen point, from two known places on the same row 150 px apart (Mercator: equal scale). */
function placeAt(origin: [number, number], east: [number, number], dx: number, dy: number): [number, number] {
    const perPixel = (east[1] - origin[1]) / 150;
    return [origin[0] - dy * perPixel * Math.cos((origin[0] * Math.PI) / 180), origin[1] + dx * perPixel];
}

/** Clicks the places in turn, each once the previous leg is stored. */
async function drawRoute(page: Page, places: { x: number; y: number }[]): Promise<void> {
    for (const [index, place] of places.entries()) {
        const before = (await line(page)).length;
        await page.mouse.click(place.x, place.y);
        await expect.poll(async () => (await line(page)).length).toBeGreaterThan(index === 0 ? 0 : before);
    }
}

describe('route drawing', () => {
    it('the rail opens and closes the routing tool; clicks draw a routed route, each one undo step', async () => {
        const { page, errors } = await openEditor();
        const rail = page.locator('[data-tool-rail]');
        await rail.getByRole('button', { name: 'Plan or edit a route' }).click();
        await expect.poll(() => page.locator('[data-tool-panel-label]').innerText()).toBe('Plan or edit a route');
        await rail.getByRole('button', { name: 'Plan or edit a route' }).click();
        await expect.poll(() => page.locator('[data-tool-panel]').count()).toBe(0);

        await openRoutingTool(page);
        await expect.poll(() => page.locator('[data-help-note]').innerText()).toContain('Select a trace');
        const c = await mapCentre(page);
        await drawRoute(page, [c, { x: c.x + 150, y: c.y }]);
        const drawn = await line(page);
        expect(drawn.length).toBeGreaterThan(3);
        expect(continuous(drawn)).toBe(true);
        await expect.poll(() => page.locator('[data-help-note]').innerText()).toContain('Click on the map to add');

        // Two quick clicks: both legs arrive, in order, as one continuous route.
        const corner = placeAt(drawn[0], drawn.at(-1)!, 150, -120);
        const end = placeAt(drawn[0], drawn.at(-1)!, 0, -120);
        await page.mouse.click(c.x + 150, c.y - 120);
        await page.mouse.click(c.x, c.y - 120);
        await expect.poll(async () => metres((await line(page)).at(-1)!, end)).toBeLessThan(20);
        const both = await line(page);
        expect(continuous(both)).toBe(true);
        expect(both.slice(0, drawn.length)).toEqual(drawn);
        expect(Math.min(...both.map((point) => metres(point, corner)))).toBeLessThan(20);

        // Undo takes back one leg at a time, then the new file.
        await page.keyboard.press('Control+z');
        await expect.poll(async () => (await line(page)).length).toBeLessThan(both.length);
        await page.keyboard.press('Control+z');
        await expect.poll(async () => (await line(page)).length).toBe(drawn.length);
        await page.keyboard.press('Control+z');
        await expect.poll(async () => (await line(page)).length).toBe(1);
        await page.keyboard.press('Control+Shift+Z');
        await expect.poll(async () => (await line(page)).length).toBe(drawn.length);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('sends the anchors of a reversed route to the map once, and once again for its undo', async () => {
        const { page, errors } = await openEditor();
        await openRoutingTool(page);
        const c = await mapCentre(page);
        await drawRoute(page, [c, { x: c.x + 150, y: c.y }, { x: c.x + 150, y: c.y - 120 }]);
        const drawn = await line(page);
        // From now on, each data given to a source of the routing tool's markers, by the step it came in.
        await page.evaluate(() => {
            const sent: Record<string, string[]> = (window.testScratch = { sent: {}, step: 'none' }).sent;
            const lines = window._map!.getSource('gpx-0')!;
            const prototype = Object.getPrototypeOf(lines) as { setData: (...args: unknown[]) => unknown };
            const setData = prototype.setData;
            prototype.setData = function (this: { id: string }, ...args: unknown[]) {
                if (this.id.startsWith('routing-controls')) (sent[window.testScratch.step] ??= []).push(this.id);
                return setData.apply(this, args);
            };
        });
        const step = async (name: string, act: () => Promise<void>, stored: Line) => {
            await page.evaluate((name) => (window.testScratch.step = name), name);
            await act();
            await expect.poll(async () => JSON.stringify(await line(page))).toBe(JSON.stringify(stored));
        };
        const reversed = [...drawn].reverse();
        await step(
            'reverse',
            () => page.locator('[data-routing-panel] button', { hasText: 'Reverse' }).click(),
            reversed,
        );
        await step('undo', () => page.keyboard.press('Control+z'), drawn);
        // The redo ends the undo's step: whatever the undo sent came before it.
        await step('redo', () => page.keyboard.press('Control+Shift+Z'), reversed);
        const sent = await page.evaluate(() => window.testScratch.sent as Record<string, string[]>);
        expect([sent.reverse, sent.undo]).toEqual([['routing-controls-gpx-0'], ['routing-controls-gpx-0']]);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    // A long scenario of a dozen routed steps: 20-odd seconds alone, much more on a loaded machine.
    it('drags, inserts and deletes anchors, starts a loop and routes back to the start, each one undo step', async () => {
        const { page, errors } = await openEditor();
        await openRoutingTool(page);
        const c = await mapCentre(page);
        const a = c;
        const b = { x: c.x + 150, y: c.y };
        const d = { x: c.x + 150, y: c.y - 120 };
        const e = { x: c.x + 20, y: c.y - 60 };
        await drawRoute(page, [a, b, d, e]);
        const start = await line(page);

        // Dragging the anchor at b moves it; the stretch from a to d is routed again.
        await page.mouse.move(b.x, b.y);
        await page.mouse.down();
        for (let step = 1; step <= 5; step++) await page.mouse.move(b.x + step * 6, b.y + step * 8, { steps: 2 });
        await page.mouse.up();
        await expect.poll(async () => JSON.stringify(await line(page))).not.toBe(JSON.stringify(start));
        const dragged = await line(page);
        expect(continuous(dragged)).toBe(true);
        expect(dragged[0]).toEqual(start[0]);
        expect(dragged.at(-1)).toEqual(start.at(-1));
        await page.keyboard.press('Control+z');
        await expect.poll(async () => JSON.stringify(await line(page))).toBe(JSON.stringify(start));

        // Hovering the line between a and b offers an anchor; a click inserts it without routing.
        const middle = { x: (a.x + b.x) / 2, y: a.y };
        await hoverUntilOffered(page, middle);
        await page.mouse.click(middle.x, middle.y);
        await expect.poll(async () => (await line(page)).length).toBe(start.length + 1);
        await page.keyboard.press('Control+z');
        await expect.poll(async () => (await line(page)).length).toBe(start.length);

        // Shift+click deletes the anchor at d: b is joined to e by a new route.
        await page.keyboard.down('Shift');
        await page.mouse.click(d.x, d.y);
        await page.keyboard.up('Shift');
        await expect.poll(async () => JSON.stringify(await line(page))).not.toBe(JSON.stringify(start));
        const deleted = await line(page);
        expect(continuous(deleted)).toBe(true);
        expect(Math.min(...deleted.map((point) => metres(point, start[start.length - 1])))).toBe(0);
        await page.keyboard.press('Control+z');
        await expect.poll(async () => JSON.stringify(await line(page))).toBe(JSON.stringify(start));

        // The ends lie within 1000 m: the anchor at b offers to start the loop there.
        await page.mouse.click(b.x, b.y);
        const loop = page.locator('[data-anchor-popup] [data-start-loop]');
        await loop.waitFor();
        await page.screenshot({ path: screenshots + 'routing-anchor-popup.png' });
        await loop.click();
        await expect.poll(async () => (await line(page))[0]).not.toEqual(start[0]);
        const looped = await line(page);
        expect(looped.length).toBe(start.length);
        expect(new Set(looped.map(String))).toEqual(new Set(start.map(String)));
        await page.keyboard.press('Control+z');
        await expect.poll(async () => JSON.stringify(await line(page))).toBe(JSON.stringify(start));

        // Back to start: a leg from the last anchor to the first point.
        await page.locator('[data-routing-panel] button', { hasText: 'Back to start' }).click();
        await expect.poll(async () => (await line(page)).at(-1)).toEqual(start[0]);
        expect(continuous(await line(page))).toBe(true);
        await page.mouse.move(c.x - 40, c.y + 100);
        await page.screenshot({ path: screenshots + 'routing-route.png' });
        await page.keyboard.press('Control+z');
        await expect.poll(async () => JSON.stringify(await line(page))).toBe(JSON.stringify(start));
        expect(errors).toEqual([]);
        await page.context().close();
    }, 180_000);
});
