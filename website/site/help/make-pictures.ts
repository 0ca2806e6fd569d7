// Writes the help centre's screenshots from the built editor (website/build) in headless Chromium, with real
// GPX files and the loopback fixture server standing in for the map, terrain and routing services:
// `npm run pictures:help -w website` builds the site and runs this. Each picture is written as png, webp and
// avif in the widths the guides ask for (ImageMagick's convert does the scaling and encoding).
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { startServices, type Services } from 'services';
import { startStaticServer } from '../../serve/static-server.js';
import { launchBrowser, openPage } from '../../tests/browser/browser';
import { dropFiles, realFile } from '../../tests/browser/editor-page';
import { docsPictureSizes, type DocsPictureName } from './picture-sizes';

const build = fileURLToPath(new URL('../../build', import.meta.url));
const images = fileURLToPath(new URL('./images/', import.meta.url));

/** Outside requests of the map and the routing engine, answered by the fixture server in their own formats. */
async function answerServices(page: Page, services: Services): Promise<void> {
    await page.context().route(
        (url) => url.hostname !== '127.0.0.1',
        async (route) => {
            const url = new URL(route.request().url());
            const forward = async (path: string) => {
                const reply = await fetch(`${services.origin}${path}`);
                const body = Buffer.from(await reply.arrayBuffer());
                await route.fulfill({
                    status: reply.status,
                    contentType: reply.headers.get('content-type') ?? '',
                    body,
                });
            };
            if (url.hostname === 'tiles.openfreemap.org' && url.pathname.startsWith('/styles/'))
                return forward('/styles/vector.json');
            if (url.hostname === 'tile.waymarkedtrails.org') {
                const [, , z, x, y] = url.pathname.split('/');
                return forward(`/tiles/overlay/${z}/${x}/${y}`);
            }
            if (url.pathname.endsWith('/brouter')) return forward(`/routing/brouter${url.search}`);
            if (url.hostname === 'tiles.mapterhorn.com') return forward(`/terrain${url.pathname}`);
            return route.fulfill({ status: 404, body: '' });
        },
    );
}

async function openEditor(page: Page, hash = ''): Promise<void> {
    await page.goto(`/app${hash}`);
    await page.locator('[data-page="editor"] header').waitFor();
    await page.locator('#map canvas').waitFor();
}

/** Lets the map finish its tiles and animations. */
const settle = (page: Page, ms = 2500) => page.waitForTimeout(ms);

/** Writes one screenshot in every width and format of its name. */
function writePicture(name: DocsPictureName, png: Buffer): void {
    const { widths } = docsPictureSizes[name];
    const base = join(images, name);
    mkdirSync(dirname(base), { recursive: true });
    const source = `${base}-source.png`;
    execFileSync('convert', ['png:-', source], { input: png });
    for (const width of widths) {
        for (const [format, quality] of [
            ['png', '95'],
            ['webp', '80'],
            ['avif', '60'],
        ]) {
            execFileSync('convert', [
                source,
                '-strip',
                '-resize',
                `${width}x`,
                '-quality',
                quality,
                `${base}-${width}w.${format}`,
            ]);
        }
    }
    rmSync(source);
}

function writeWebp(path: string, png: Buffer): void {
    mkdirSync(dirname(path), { recursive: true });
    execFileSync('convert', ['png:-', '-strip', '-quality', '80', path], { input: png });
}

async function main(): Promise<void> {
    const services = await startServices();
    const site = await startStaticServer({ root: build });
    const browser = await launchBrowser();
    try {
        const shot = async (size: { width: number; height: number }) => {
            const { page } = await openPage(browser, { baseURL: site.url, viewport: size, colorScheme: 'light' });
            await answerServices(page, services);
            return page;
        };

        // The editor with two real walks open.
        const interface_ = await shot(docsPictureSizes['getting-started/interface']);
        await openEditor(interface_);
        await dropFiles(interface_, [realFile('Mojstrovka.gpx'), realFile('korita-zbevnica.gpx')]);
        await interface_.waitForFunction(
            () => !/^\D*0\.00/.test(document.querySelector('[data-chip="distance"]')?.textContent ?? ''),
        );
        await settle(interface_);
        writePicture('getting-started/interface', await interface_.screenshot());

        // A route drawn by four clicks, then the same route under the scissors.
        const routing = await shot(docsPictureSizes['tools/routing']);
        await openEditor(routing, '#14/41.39/2.17');
        await routing.locator('[data-tool-button="0"]').click();
        await routing.locator('[data-routing-panel]').waitFor();
        // A click before the style has loaded starts no route.
        await settle(routing, 4000);
        const map = (await routing.locator('#map').boundingBox())!;
        const distance = () => routing.locator('[data-chip="distance"]').innerText();
        for (const [fx, fy] of [
            [0.35, 0.3],
            [0.5, 0.65],
            [0.68, 0.4],
            [0.85, 0.7],
        ]) {
            const before = await distance();
            await routing.mouse.click(map.x + map.width * fx, map.y + map.height * fy);
            // Each leg is drawn before the next click, as a user waits for it.
            if (fx > 0.35)
                await routing.waitForFunction(
                    (text) => document.querySelector('[data-chip="distance"]')?.textContent?.trim() !== text.trim(),
                    before,
                );
            await settle(routing, 2000);
        }
        await settle(routing);
        writePicture('tools/routing', await routing.screenshot());
        await routing.locator('[data-tool-button="2"]').click();
        await settle(routing);
        writePicture('tools/split', await routing.screenshot());

        // The map alone, then with the hiking trails over it.
        const layers = await shot({ width: 1200, height: 1100 });
        await openEditor(layers, '#13/41.39/2.17');
        await settle(layers, 6000);
        const area = (await layers.locator('#map').boundingBox())!;
        const clip = { x: area.x + area.width / 2 - 320, y: area.y + area.height / 2 - 320, width: 640, height: 640 };
        writeWebp(join(images, 'layers/topo.webp'), await layers.screenshot({ clip }));
        await layers.locator('[data-layer-control]').hover();
        await layers.locator('[data-layer-control="open"]').waitFor();
        for (const path of ['overlays', 'overlays.world', 'overlays.world.waymarked_trails']) {
            const chevron = layers
                .locator(`[data-layer-control] [data-tree-node="root.${path}"] [data-chevron]`)
                .first();
            if ((await chevron.getAttribute('aria-expanded')) !== 'true') await chevron.click();
        }
        await layers.getByRole('checkbox', { name: 'Hiking' }).check();
        await layers.mouse.move(area.x + 10, area.y + area.height - 10);
        await layers.locator('[data-layer-control="closed"]').waitFor();
        await settle(layers);
        writeWebp(join(images, 'layers/trails.webp'), await layers.screenshot({ clip }));
    } finally {
        await browser.close();
        await site.close();
        await services.close();
    }
}

await main();
