// A project prepared for use without connection, in Chromium against the real local backend and the
// fixture tile server: then the page goes offline, and the route list, the route's file, the document and
// the map of the area are read from the copies on the device.
import { readFileSync } from 'node:fs';
import { decode } from 'fast-png';
import type { Page } from 'playwright-core';
import { startServices, type Services } from 'services';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCloudBed, type CloudBed } from '../../../cloud/browser/bed-build';
import { signedIn } from '../../../cloud/test/local-backend';
import type { Bounds } from '../../../map/offline/tiling';
import { openPage } from '../../../tests/browser/browser';

/** The fixture server's basemap tiles: a pale tint per zoom level and a dark frame. */
const TILE_COLOURS = [
    [225, 236, 215],
    [215, 228, 240],
    [240, 230, 210],
    [90, 90, 90],
];
/** The share of the picture's pixels that show a basemap tile. */
function tileShare(png: Buffer): number {
    const { data, width, height } = decode(png);
    const channels = data.length / (width * height);
    let tiles = 0;
    for (let i = 0; i < data.length; i += channels) {
        const near = TILE_COLOURS.some((c) => c.every((v, k) => Math.abs(data[i + k] - v) <= 3));
        if (near) tiles++;
    }
    return tiles / (width * height);
}

let bed: CloudBed;
let services: Services;
const shots = new URL('../../../build-cloud-tests/shots/', import.meta.url).pathname;
const gpx = readFileSync(new URL('../../../../fixtures/gpx-real/Mojstrovka.gpx', import.meta.url), 'utf8');

/** The machine is shared: the backend and the tile fetches may take a while. */
const eventually = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 60_000 });

interface OfflinePrepPage {
    bed: {
        mapReady(): boolean;
        signIn(email: string, password: string): Promise<string | null>;
        createProjectWithRoute(name: string, fileName: string, gpx: string): Promise<string>;
        addDocument(projectId: string, name: string, text: string): Promise<void>;
        show(projectId: string): void;
        readProject(
            projectId: string,
        ): Promise<{ routes: [string, number[] | null][]; gpx: string; contents: string[] }>;
        listOfflineAreas(): Promise<{ name: string; bounds: Bounds; tiles: number; complete: boolean }[]>;
        restartMap(): Promise<void>;
        view(center: [number, number], zoom: number): Promise<void>;
    };
}
type Bed = OfflinePrepPage['bed'];
/** Runs `run` in the page with its test handle and a value that survives the trip as JSON. */
const call = <T, A = undefined>(page: Page, run: (bed: Bed, arg: A) => Promise<T> | T, arg?: A) =>
    page.evaluate(`(${run.toString()})(window.bed, ${JSON.stringify(arg ?? null)})`) as Promise<T>;

beforeAll(async () => {
    services = await startServices();
    bed = await startCloudBed('offline-prep', ['offline-prep']);
});
afterAll(async () => {
    await bed?.close();
    await services?.close();
});

const section = (page: Page) => page.locator('[data-offline-preparation]');
const notices = (page: Page) => page.locator('[data-sonner-toast]').allInnerTexts();

describe('preparing a project for use without connection', () => {
    it('stores the route list, the route, the document and the map tiles, and shows them offline', async () => {
        const email = 'marta.vidal@example.org';
        await signedIn(bed.backend, email, 'Marta Vidal');
        const { page, errors } = await openPage(bed.browser, {
            baseURL: bed.pageUrl,
            viewport: { width: 1200, height: 760 },
        });
        await page.goto(`${bed.pageUrl}offline-prep.html?services=${encodeURIComponent(services.origin)}`);
        await page.waitForFunction(() => (window as unknown as OfflinePrepPage).bed?.mapReady(), undefined, {
            timeout: 60_000,
        });
        expect(await call(page, (b, login) => b.signIn(login, `pw-${login}`), email)).toBe(null);
        const projectId = await call(
            page,
            (b, text) => b.createProjectWithRoute('Julian Alps', 'Mojstrovka.gpx', text),
            gpx,
        );
        await call(page, (b, id) => b.addDocument(id, 'hut-booking.txt', 'Booked: 2 beds'), projectId);
        await call(page, (b, id) => b.show(id), projectId);

        const button = section(page).getByRole('button');
        await eventually(() => button.innerText()).toBe('Prepare for offline use');
        expect(await section(page).locator('[data-offline-prepared]').count()).toBe(0);
        await page.screenshot({ path: `${shots}offline-prep-before.png` });

        await button.click();
        await eventually(() => button.innerText()).toBe('Update offline copy');
        const [area] = await call(page, (b) => b.listOfflineAreas());
        expect(area).toMatchObject({ name: 'Julian Alps', complete: true });
        expect(area.tiles).toBeGreaterThan(50);
        expect(await notices(page)).toContain(
            `Project ready to use without connection: ${area.tiles} map tiles stored on this device.`,
        );
        await page.locator('[data-sonner-toast][data-visible="true"]').first().waitFor();
        const prepared = await section(page).locator('[data-offline-prepared]').innerText();
        expect(prepared).toMatch(/^Ready offline since \S/);
        await page.screenshot({ path: `${shots}offline-prep-done.png` });

        const online = await call(page, (b, id) => b.readProject(id), projectId);
        expect(online.routes.map(([name]) => name)).toEqual(['Mojstrovka']);

        // A map started afresh shows only its starting view, far away; then no network at all: the page's
        // server, the backend and the tile server are out of reach.
        await call(page, (b) => b.restartMap());
        const requestsBefore = services.requests.length;
        await page.context().setOffline(true);
        await eventually(() => button.isDisabled()).toBe(true);
        expect(await section(page).locator('[data-offline-prepared]').innerText()).toBe(prepared);

        const offline = await call(page, (b, id) => b.readProject(id), projectId);
        expect(offline.routes).toEqual(online.routes);
        expect(offline.gpx).toBe(online.gpx);
        expect(offline.gpx).toContain('<trkpt');
        expect(offline.contents).toEqual(['Booked: 2 beds']);

        // The area's tiles come from the offline map store; a place never prepared stays empty. (Tiles of 256
        // pixels are drawn one zoom level deeper: the view at 11 shows the tiles of zoom 12.)
        const [west, south, east, north] = area.bounds;
        const middle: [number, number] = [(west + east) / 2, (south + north) / 2];
        for (const [name, centre, zoom, least, most] of [
            ['z12', middle, 11, 0.3, 1],
            ['z15', middle, 14, 0.95, 1],
            ['away', [-3.7, 40.4], 13, 0, 0.01],
        ] as const) {
            await call(page, (b, [c, z]) => b.view(c, z), [centre, zoom] as [[number, number], number]);
            const share = tileShare(
                // Without the notices, which may stand over the map's corner.
                await page.locator('#map').screenshot({
                    path: `${shots}offline-prep-map-${name}.png`,
                    style: '[data-sonner-toaster] { display: none !important; }',
                }),
            );
            expect(share, name).toBeGreaterThanOrEqual(least);
            expect(share, name).toBeLessThanOrEqual(most);
        }
        expect(services.requests.length).toBe(requestsBefore);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
