import { decode, encode } from 'fast-png';
import type { Page, Route } from 'playwright-core';
import { describe, expect, inject, it, vi } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';

const siteUrl = inject('siteUrl');
// Each test walks several map reloads on a busy machine.
vi.setConfig({ testTimeout: 150_000 });
const bed = useBrowser();

type Rgb = [number, number, number];
const BASEMAP_BLUE: Rgb = [0, 0, 255];
const CUSTOM_RED: Rgb = [255, 0, 0];

function solidPng([r, g, b]: Rgb): Buffer {
    const data = new Uint8Array(256 * 256 * 4);
    for (let i = 0; i < data.length; i += 4) data.set([r, g, b, 255], i);
    return Buffer.from(encode({ width: 256, height: 256, data, channels: 4 }));
}

/** Every outside request answered here: style addresses get a one-layer raster style, tiles a solid colour. */
async function answerMapServices(page: Page): Promise<string[]> {
    const requested: string[] = [];
    const blue = solidPng(BASEMAP_BLUE);
    const red = solidPng(CUSTOM_RED);
    const grey = solidPng([128, 128, 128]);
    await page.context().route(
        (url) => url.hostname !== '127.0.0.1',
        (route: Route) => {
            const url = route.request().url();
            requested.push(url);
            const { hostname, pathname } = new URL(url);
            if (hostname === 'tiles.openfreemap.org' && pathname.startsWith('/styles/')) {
                const name = pathname.slice('/styles/'.length);
                return route.fulfill({
                    contentType: 'application/json',
                    body: JSON.stringify({
                        version: 8,
                        sources: {
                            [name]: {
                                type: 'raster',
                                tiles: [`https://basemap.test/${name}/{z}/{x}/{y}.png`],
                                tileSize: 256,
                                attribution: `${name} credit`,
                            },
                        },
                        layers: [{ id: name, type: 'raster', source: name }],
                    }),
                });
            }
            if (/\.png$/.test(pathname)) {
                const body = hostname === 'basemap.test' ? blue : hostname === 'custom.test' ? red : grey;
                return route.fulfill({ contentType: 'image/png', body });
            }
            return route.fulfill({ status: 404, body: '' });
        },
    );
    return requested;
}

async function openEditor(): Promise<{ page: Page; errors: string[]; requested: string[] }> {
    const opened = await openPage(bed.browser, { baseURL: siteUrl, viewport: { width: 1280, height: 800 } });
    const requested = await answerMapServices(opened.page);
    await opened.page.goto('/app');
    await opened.page.locator('[data-page="editor"] header').waitFor();
    await opened.page.locator('[data-layer-control]').waitFor();
    return { ...opened, requested };
}

const control = (page: Page) => page.locator('[data-layer-control]');

async function openControl(page: Page): Promise<void> {
    await control(page).hover();
    await page.locator('[data-layer-control="open"]').waitFor();
}

/** Opens the groups at the given paths (group keys joined by dots) of the trees in scope. */
async function expand(page: Page, scope: string, ...paths: string[]): Promise<void> {
    for (const path of paths) {
        const chevron = page.locator(`${scope} [data-tree-node="root.${path}"] [data-chevron]`).first();
        if ((await chevron.getAttribute('aria-expanded')) !== 'true') await chevron.click();
    }
}

const overlayPath = ['overlays', 'overlays.world', 'overlays.world.waymarked_trails'];
const requestedSince = (requested: string[], from: number, pattern: RegExp) =>
    requested.slice(from).some((url) => pattern.test(url));

/** The colour of the map's middle as drawn. */
async function mapColour(page: Page): Promise<Rgb> {
    const box = (await page.locator('#map').boundingBox())!;
    const x = Math.round(box.x + box.width / 2);
    const y = Math.round(box.y + box.height / 2);
    const png = decode(await page.screenshot({ clip: { x, y, width: 1, height: 1 } }));
    return [png.data[0], png.data[1], png.data[2]];
}

const near = (colour: Rgb, expected: Rgb, tolerance = 24) =>
    colour.every((value, i) => Math.abs(value - expected[i]) <= tolerance);

async function openLayerSettings(page: Page, section: string): Promise<void> {
    await page.keyboard.press('Escape');
    await page.getByRole('menuitem', { name: 'Settings', exact: true }).click();
    await page.getByRole('menuitem', { name: /^Map layers/ }).click();
    await page.locator('[data-layer-settings]').waitFor();
    const trigger = page.locator(`[data-section="${section}"] button`).first();
    if ((await trigger.getAttribute('aria-expanded')) !== 'true') await trigger.click();
}

/** The map's colour with the settings dialog closed, so that it covers nothing. */
async function mapColourWithoutDialog(page: Page): Promise<Rgb> {
    if ((await page.locator('[data-layer-settings]').count()) > 0) {
        await page.keyboard.press('Escape');
        await page.locator('[data-layer-settings]').waitFor({ state: 'detached' });
    }
    return mapColour(page);
}

describe('layer control', () => {
    it('chooses basemaps, overlays and points of interest on the map and keeps them in the settings', async () => {
        const { page, errors, requested } = await openEditor();
        await expect.poll(() => requested.some((url) => url.includes('basemap.test/liberty/'))).toBe(true);

        await openControl(page);
        await expand(page, '[data-layer-control]', 'basemaps', 'basemaps.world');
        let from = requested.length;
        await page.getByRole('radio', { name: 'OpenTopoMap' }).click();
        await expect.poll(() => requestedSince(requested, from, /tile\.opentopomap\.org\/\d+\//)).toBe(true);
        await expect.poll(() => page.locator('.maplibregl-ctrl-attrib').innerText()).toContain('OpenTopoMap');

        await expand(page, '[data-layer-control]', ...overlayPath);
        from = requested.length;
        await page.getByRole('checkbox', { name: 'Hiking' }).check();
        await expect.poll(() => requestedSince(requested, from, /tile\.waymarkedtrails\.org\/hiking\//)).toBe(true);

        await expand(page, '[data-layer-control]', 'points_of_interest', 'points_of_interest.food');
        await page.getByRole('checkbox', { name: 'Bakery' }).check();
        await page.screenshot({ path: screenshots + 'layer-control.png' });

        // The mouse leaving closes the control; the choices are settings and come back after a reload.
        await page.mouse.move(300, 400);
        await page.locator('[data-layer-control="closed"]').waitFor();
        await page.reload();
        await page.locator('[data-layer-control]').waitFor();
        await openControl(page);
        await expand(
            page,
            '[data-layer-control]',
            'basemaps',
            'basemaps.world',
            ...overlayPath,
            'points_of_interest',
            'points_of_interest.food',
        );
        await expect.poll(() => page.getByRole('radio', { name: 'OpenTopoMap' }).isChecked()).toBe(true);
        expect(await page.getByRole('checkbox', { name: 'Hiking' }).isChecked()).toBe(true);
        expect(await page.getByRole('checkbox', { name: 'Bakery' }).isChecked()).toBe(true);

        // The basemap it replaced is the one the menu switches back to.
        await page.mouse.move(300, 400);
        from = requested.length;
        await page.keyboard.press('F1');
        await expect.poll(() => requestedSince(requested, from, /basemap\.test\/liberty\//)).toBe(true);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('ignores the tap that opens it on a touch screen', async () => {
        const context = await bed.browser.newContext({
            baseURL: siteUrl,
            viewport: { width: 1280, height: 800 },
            hasTouch: true,
        });
        const page = await context.newPage();
        await answerMapServices(page);
        await page.goto('/app');
        await control(page).waitFor();
        const box = (await control(page).boundingBox())!;
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        await page.locator('[data-layer-control="open"]').waitFor();
        // The panel unfolded under the finger, but the tap did not reach the group title it now covers.
        expect(
            await page
                .locator('[data-layer-control] [data-tree-node="root.basemaps"] [data-chevron]')
                .getAttribute('aria-expanded'),
        ).toBe('false');
        // A tap outside closes it once the opening tap is over.
        await expect
            .poll(async () => {
                await page.touchscreen.tap(400, 400);
                return page.locator('[data-layer-control="closed"]').count();
            })
            .toBe(1);
        await context.close();
    });
});

describe('layer settings', () => {
    it('adds, edits and removes a custom layer, and sets an overlay opacity the map shows', async () => {
        const { page, errors, requested } = await openEditor();
        await expect.poll(async () => near(await mapColour(page), BASEMAP_BLUE)).toBe(true);
        await openLayerSettings(page, 'custom-layers');
        const form = page.locator('[data-custom-layer-form]');

        // Addresses that are no web templates are refused and nothing is added.
        await form.locator('input[name="custom-layer-name"]').fill('Red tiles');
        await form.locator('input[name="custom-layer-url"]').fill('javascript:alert(1)//{z}/{x}/{y}');
        await form.locator('button[type="submit"]').click();
        await expect.poll(() => form.getByRole('alert').innerText()).toContain('http://');
        expect(await page.locator('[data-custom-layer]').count()).toBe(0);

        // A basemap of its own becomes the current basemap.
        await form.locator('input[name="custom-layer-url"]').fill('https://custom.test/{z}/{x}/{y}.png');
        await form.locator('input[name="custom-layer-max-zoom"]').fill('18');
        const from = requested.length;
        await form.locator('button[type="submit"]').click();
        await page.locator('[data-custom-list="basemap"] [data-custom-layer="custom-0"]').waitFor();
        await page.screenshot({ path: screenshots + 'layer-settings-custom.png' });
        await expect.poll(() => requestedSince(requested, from, /custom\.test\/\d+\//)).toBe(true);
        await expect.poll(() => mapColourWithoutDialog(page)).toSatisfy((colour: Rgb) => near(colour, CUSTOM_RED));

        await openLayerSettings(page, 'custom-layers');

        // Edited into an overlay: it keeps its id, the basemap falls back to the default, the overlay shows.
        await page.locator('[data-custom-layer="custom-0"]').getByRole('button', { name: 'Edit' }).click();
        expect(await form.getAttribute('data-custom-layer-form')).toBe('edit');
        await form.locator('input[name="custom-layer-name"]').fill('Red overlay');
        await form.getByLabel('Overlay').check();
        await form.locator('button[type="submit"]').click();
        await page.locator('[data-custom-list="overlay"] [data-custom-layer="custom-0"]').waitFor();
        expect(await page.locator('[data-custom-list="basemap"]').count()).toBe(0);

        // Its opacity reaches the map: red over the blue basemap.
        await page.locator('[data-section="overlay-opacity"] button').first().click();
        await page.locator('select[name="opacity-overlay"]').selectOption({ label: 'Red overlay' });
        await page.locator('input[name="opacity"]').fill('0.3');
        await page.screenshot({ path: screenshots + 'layer-settings-opacity.png' });
        const blended: Rgb = [0.3 * 255, 0, 0.7 * 255];
        await expect.poll(() => mapColourWithoutDialog(page)).toSatisfy((colour: Rgb) => near(colour, blended));

        // Removed: gone from the dialog, the control and the map.
        await openLayerSettings(page, 'custom-layers');
        await page.locator('[data-custom-layer="custom-0"]').getByRole('button', { name: 'Delete' }).click();
        await expect.poll(() => page.locator('[data-custom-layer]').count()).toBe(0);
        await expect.poll(() => mapColourWithoutDialog(page)).toSatisfy((colour: Rgb) => near(colour, BASEMAP_BLUE));
        await openControl(page);
        expect(await page.locator('[data-layer-control] input[value="custom-0"]').count()).toBe(0);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('switches off what the layer selection no longer offers', async () => {
        const { page } = await openEditor();
        await openControl(page);
        await expand(page, '[data-layer-control]', ...overlayPath);
        await page.getByRole('checkbox', { name: 'Hiking' }).check();
        await page.mouse.move(300, 400);

        await openLayerSettings(page, 'layer-selection');
        const dialog = '[data-layer-settings]';
        await expand(page, dialog, 'basemaps', 'basemaps.world', ...overlayPath);
        await page.locator(`${dialog} #overlaySettings-waymarkedTrailsHiking`).uncheck();
        await page.locator(`${dialog} #basemapSettings-libertyTopo`).click();
        // The current basemap cannot go unoffered: it is ticked again.
        await expect.poll(() => page.locator(`${dialog} #basemapSettings-libertyTopo`).isChecked()).toBe(true);
        await page.keyboard.press('Escape');

        await openControl(page);
        await expand(page, '[data-layer-control]', ...overlayPath);
        expect(await page.getByRole('checkbox', { name: 'Hiking' }).count()).toBe(0);
        expect(await page.getByRole('checkbox', { name: 'Cycling' }).isChecked()).toBe(false);
        await page.context().close();
    });
});
