import { decode } from 'fast-png';
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';

// The editor's street-level imagery over coverage tiles of the loopback fixture server. The site is built
// with an access token (the tier script gives a placeholder one); the imagery service's tile host is
// answered by the fixture server.
const siteUrl = inject('siteUrl');
const bed = useBrowser({ services: true });

/** Id the fixture server gives the image `index` (0-4, west to east) of a zoom-14 coverage tile. */
const imageId = (x: number, y: number, index: number) => (x * 16384 + y) * 8 + index + 1;

/** Centre of a tile, where the fixture's middle image lies. */
function tileCentre(z: number, x: number, y: number): { lat: number; lng: number } {
    const n = 2 ** z;
    const lng = ((x + 0.5) / n) * 360 - 180;
    const lat = (Math.atan(Math.sinh(Math.PI * (1 - (2 * (y + 0.5)) / n))) * 180) / Math.PI;
    return { lat, lng };
}

/** Answers an outside host's requests from the fixture server (below the given path); returns the addresses asked for. */
async function serveFromFixtures(context: BrowserContext, host: string, below = ''): Promise<URL[]> {
    const asked: URL[] = [];
    await context.route(`https://${host}/**`, async (route) => {
        const url = new URL(route.request().url());
        asked.push(url);
        const reply = await fetch(bed.services.origin + below + url.pathname + url.search, {
            headers: await route.request().allHeaders(),
        });
        await route.fulfill({
            status: reply.status,
            headers: {
                'content-type': reply.headers.get('content-type') ?? 'application/octet-stream',
                'access-control-allow-origin': '*',
            },
            body: Buffer.from(await reply.arrayBuffer()),
        });
    });
    return asked;
}

async function mapCentre(page: Page): Promise<{ x: number; y: number }> {
    const box = (await page.locator('#map').boundingBox())!;
    return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
}

const cursor = (page: Page) =>
    page.locator('#map canvas').evaluate((canvas) => (canvas as HTMLCanvasElement).style.cursor);
const toggle = (page: Page) => page.locator('.street-view-control button');

async function pixel(page: Page, x: number, y: number): Promise<number[]> {
    const image = decode(await page.screenshot({ clip: { x, y, width: 1, height: 1 } }));
    return [...image.data.slice(0, 3)];
}

describe('street-level imagery', () => {
    it('shows the coverage of a fixture tile, asks with the token, and hovering an image points at it', async () => {
        const centre = tileCentre(14, 8456, 5828);
        const { page, errors } = await openPage(bed.browser, {
            baseURL: siteUrl,
            viewport: { width: 1280, height: 800 },
        });
        const asked = await serveFromFixtures(page.context(), 'tiles.mapillary.com');
        await page.goto(`/app#16/${centre.lat}/${centre.lng}`);
        await page.locator('#map canvas').waitFor();
        await toggle(page).waitFor();
        expect(asked).toEqual([]);

        await toggle(page).click();
        await expect.poll(() => asked.some((url) => url.pathname.endsWith('/14/8456/5828'))).toBe(true);
        const tokens = new Set(asked.map((url) => url.searchParams.get('access_token')));
        expect(tokens).toEqual(
            new Set([process.env.PUBLIC_MAPILLARY_TOKEN || 'MLY|0000000000000000|00000000000000000000000000000000']),
        );
        expect(asked.every((url) => url.pathname.startsWith('/maps/vtp/mly1_computed_public/2/'))).toBe(true);

        const { x, y } = await mapCentre(page);
        // The sequence line runs west-east through the centre, in the coverage green over the basemap.
        await expect
            .poll(async () => {
                const [r, g, b] = await pixel(page, x + 170, y);
                return g > r + 40 && g > b + 20;
            })
            .toBe(true);
        await page.screenshot({ path: `${screenshots}street-view-coverage.png` });

        // The middle image of the tile sits at the centre: hovering it asks for the pointer, and the viewer,
        // made in its box, shows that image; the heading marker stands at the image's place.
        const graphAsked = await serveFromFixtures(page.context(), 'graph.mapillary.com', '/mapillary-graph');
        await page.mouse.move(x - 200, y - 150);
        await page.mouse.move(x, y, { steps: 4 });
        await expect.poll(() => cursor(page)).toBe('pointer');
        await expect.poll(() => page.locator('[data-street-view-viewer].mapillary-viewer').count()).toBe(1);
        await expect
            .poll(() => graphAsked.some((url) => url.searchParams.get('image_ids') === String(imageId(8456, 5828, 2))))
            .toBe(true);
        await expect
            .poll(() => page.locator('[data-street-view-box]').getAttribute('class'))
            .not.toContain('invisible');
        // The box sits 10 px from the right and 44 px above the bottom of the map area, 40 % of its size.
        const area = (await page.locator('.map-area').boundingBox())!;
        const box = (await page.locator('[data-street-view-box]').boundingBox())!;
        expect(area.x + area.width - (box.x + box.width)).toBeCloseTo(10, 0);
        expect(area.y + area.height - (box.y + box.height)).toBeCloseTo(44, 0);
        expect(box.width / area.width).toBeCloseTo(0.4, 1);
        expect(box.height / area.height).toBeCloseTo(0.4, 1);
        const dot = page.locator('#map .maplibregl-user-location-dot');
        await expect.poll(() => dot.count()).toBe(1);
        const dotBox = (await dot.boundingBox())!;
        expect(Math.abs(dotBox.x + dotBox.width / 2 - x)).toBeLessThan(3);
        expect(Math.abs(dotBox.y + dotBox.height / 2 - y)).toBeLessThan(3);
        await page.screenshot({ path: `${screenshots}street-view-viewer.png` });
        await page.mouse.move(x - 200, y - 150, { steps: 4 });
        await expect.poll(() => cursor(page)).not.toBe('pointer');
        // The close button hides the box and the marker.
        await page.locator('[data-street-view-box] > button').click();
        await expect.poll(() => page.locator('[data-street-view-box]').getAttribute('class')).toContain('invisible');
        expect(await dot.count()).toBe(0);

        // Off: the coverage leaves the map.
        await toggle(page).click();
        await page.mouse.move(x, y, { steps: 4 });
        await expect
            .poll(async () => {
                const [r, g, b] = await pixel(page, x + 170, y);
                return g > r + 40 && g > b + 20;
            })
            .toBe(false);
        expect(await cursor(page)).not.toBe('pointer');
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('with the other source, a click opens the panorama of the clicked place; crosshair only while on', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, viewport: { width: 1280, height: 800 } });
        await page
            .context()
            .route('https://www.google.com/**', (route) =>
                route.fulfill({ contentType: 'text/html', body: '<title>pano</title>' }),
            );
        await page.goto('/app#12/46.5/7.9');
        await page.locator('#map canvas').waitFor();
        await page.getByRole('menuitem', { name: 'Settings', exact: true }).click();
        await page.getByRole('menuitem', { name: /^Street view source/ }).hover();
        await page.getByRole('menuitemradio', { name: 'Google' }).click();
        await page.keyboard.press('Escape');

        await toggle(page).click();
        await expect.poll(() => cursor(page)).toBe('crosshair');
        const { x, y } = await mapCentre(page);
        const [popup] = await Promise.all([page.waitForEvent('popup'), page.mouse.click(x, y)]);
        await popup.waitForLoadState();
        const opened = new URL(popup.url());
        expect(opened.origin + opened.pathname).toBe('https://www.google.com/maps/@');
        expect(opened.searchParams.get('api')).toBe('1');
        expect(opened.searchParams.get('map_action')).toBe('pano');
        const [lat, lng] = opened.searchParams.get('viewpoint')!.split(',').map(Number);
        expect(lat).toBeCloseTo(46.5, 3);
        expect(lng).toBeCloseTo(7.9, 3);

        await toggle(page).click();
        await expect.poll(() => cursor(page)).not.toBe('crosshair');
        await page.context().close();
    });
});
