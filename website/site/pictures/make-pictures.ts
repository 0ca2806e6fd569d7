// Makes the site's pictures from the built program: screenshots of the editor with real GPX files, the
// phone edition, the six share images and the icons. Run with `npm run pictures -w website`; it reads
// website/build and website/build-navigation (built first unless --no-build is given) and writes under
// website/static/. Names of shots after the options make only those shots again (the share images and
// icons are always made). Map tiles, terrain and forecasts come from the loopback fixture server.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { startServices, type Services } from 'services';
import { startStaticServer } from '../../serve/static-server.js';
import { launchBrowser } from '../../tests/browser/browser';
import { dropFiles } from '../../tests/browser/drop-files';
import { parseGPX } from 'gpx';
import { desktopShots, phoneShots, ogImages, twoTracks, type OgImage, type PhoneStage, type Shot } from './catalogue';

const website = fileURLToPath(new URL('../../', import.meta.url));
const repository = join(website, '..');
const staticDir = join(website, 'static');
const picturesDir = join(staticDir, 'pictures');
const work = join(tmpdir(), `tramvale-pictures-${process.pid}`);
// Debian's ImageMagick (scripts/apt-packages.txt): it writes AVIF through libheif.
const convert = '/usr/bin/convert';

const chosen = process.argv.slice(2).filter((arg) => !arg.startsWith('--'));
const wanted = (shot: { name: string }) => chosen.length === 0 || chosen.includes(shot.name);

const fixture = (name: string) => ({
    name,
    text: readFileSync(join(repository, 'fixtures', 'gpx-real', name), 'utf8'),
});

/** Outside services the built pages ask for, answered by the fixture server. */
function serviceRoutes(services: Services): [RegExp, (url: URL) => string][] {
    const at = (path: string) => `${services.origin}${path}`;
    return [
        [/^https:\/\/tiles\.openfreemap\.org\/styles\//, () => at('/styles/vector.json')],
        [/^https:\/\/tiles\.mapterhorn\.com\//, (url) => at(`/terrain${url.pathname}`)],
        [/^https:\/\/api\.open-meteo\.com\//, (url) => at(`/open-meteo${url.pathname}${url.search}`)],
    ];
}

async function routeServices(page: Page, services: Services): Promise<void> {
    for (const [pattern, target] of serviceRoutes(services)) {
        await page.route(pattern, async (route) => {
            const reply = await fetch(target(new URL(route.request().url())));
            await route.fulfill({
                status: reply.status,
                headers: { 'content-type': reply.headers.get('content-type') ?? 'application/octet-stream' },
                body: Buffer.from(await reply.arrayBuffer()),
            });
        });
    }
}

/** Drops the files on the editor and waits until the statistics measure them. */
async function openFiles(page: Page, names: string[]): Promise<void> {
    await dropFiles(page, names.map(fixture));
    // The distance reads "0.00 km" until the files are measured (the speed's "km/h" does not count).
    await page.waitForFunction(() => !/(^|\s)0\.00 km(?!\/)/.test(document.body.innerText), undefined, {
        timeout: 20_000,
    });
}

/** Waits until the map draws the line of each of the first `count` files. */
async function linesDrawn(page: Page, count: number): Promise<void> {
    await page.waitForFunction(
        (count) => {
            const map = (window as unknown as { _map?: import('maplibre-gl').Map })._map;
            return Array.from({ length: count }, (_, index) => `gpx-${index}`).every(
                (id) => map?.getLayer(id) && map.queryRenderedFeatures({ layers: [id] }).length > 0,
            );
        },
        count,
        { timeout: 30_000 },
    );
}

/** Lets the map draw its tiles and the panels settle before a screenshot. */
async function settle(page: Page): Promise<void> {
    await page.waitForLoadState('networkidle').catch(() => undefined);
    await page.waitForTimeout(1500);
}

async function press(page: Page, shot: Shot): Promise<void> {
    for (const name of shot.clicks ?? []) {
        await page.getByRole('button', { name }).or(page.getByRole('switch', { name })).first().click();
        await settle(page);
    }
}

/** Writes one screenshot in each format and width a picture element offers. */
function writeVariants(source: string, name: string, widths: number[]): void {
    for (const width of widths) {
        const base = join(picturesDir, `${name}-${width}`);
        const resize = ['-resize', `${width}x`];
        execFileSync(convert, [source, ...resize, '-define', 'heic:speed=8', '-quality', '55', `${base}.avif`]);
        execFileSync(convert, [source, ...resize, '-quality', '72', `${base}.webp`]);
        execFileSync(convert, [source, ...resize, '-quality', '78', '-strip', `${base}.jpg`]);
    }
}

async function editorShots(browser: Browser, siteUrl: string, services: Services): Promise<Record<string, string>> {
    const shots: Record<string, string> = {};
    for (const shot of desktopShots.filter(wanted)) {
        const context = await browser.newContext({
            viewport: { width: 1080, height: 645 },
            deviceScaleFactor: 2,
            locale: 'en',
            colorScheme: 'light',
        });
        const page = await context.newPage();
        await routeServices(page, services);
        await page.goto(`${siteUrl}/app`);
        await page.locator('[data-page="editor"] header').waitFor();
        await openFiles(page, shot.files);
        if (shot.tool !== undefined) {
            await page.locator(`[data-tool-button="${shot.tool}"]`).click();
            await page.mouse.move(1000, 20);
        }
        await settle(page);
        await linesDrawn(page, shot.files.length);
        await press(page, shot);
        const file = join(work, `${shot.name}.png`);
        await page.screenshot({ path: file });
        shots[shot.name] = file;
        writeVariants(file, shot.name, [1080, 2160]);
        await context.close();
    }
    return shots;
}

/** Walks the phone edition to a stage the way its user does: the routes list, the file chooser, a route. */
async function phoneTo(page: Page, stage: PhoneStage, walk: { latitude: number; longitude: number }[]): Promise<void> {
    await page.locator('[data-navigation-home]').waitFor();
    if (stage === 'home') return;
    await page.locator('[data-navigation-routes]').click();
    const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        page.locator('[data-navigation-open-file]').click(),
    ]);
    await chooser.setFiles(
        twoTracks
            .map(fixture)
            .map(({ name, text }) => ({ name, mimeType: 'application/gpx+xml', buffer: Buffer.from(text) })),
    );
    await page.locator('[data-navigation-route]').nth(1).waitFor();
    if (stage === 'list') return;
    await page.locator('[data-navigation-route]').first().locator('button').first().click();
    await page.locator('[data-navigation-sheet]').waitFor();
    if (stage === 'sheet') return;
    await page.locator('[data-navigation-sheet-start]').click();
    await page.locator('[data-navigation-run]').waitFor();
    for (const point of walk) await page.context().setGeolocation({ ...point, accuracy: 8 });
}

async function phonePictures(
    browser: Browser,
    navigationUrl: string,
    services: Services,
): Promise<Record<string, string>> {
    const track = parseGPX(fixture(twoTracks[0]).text).trk[0].trkseg[0].trkpt;
    const walk = track
        .slice(0, 40)
        .map((point) => ({ latitude: point.getLatitude(), longitude: point.getLongitude() }));
    const shots: Record<string, string> = {};
    for (const shot of phoneShots.filter(wanted)) {
        const context = await browser.newContext({
            viewport: { width: 300, height: 666 },
            deviceScaleFactor: 2,
            locale: 'en',
            colorScheme: shot.dark ? 'dark' : 'light',
            isMobile: true,
            hasTouch: true,
            geolocation: { ...walk[0], accuracy: 8 },
            permissions: ['geolocation'],
        });
        const page = await context.newPage();
        await routeServices(page, services);
        await page.goto(`${navigationUrl}/app`);
        await phoneTo(page, shot.stage, walk);
        await settle(page);
        const file = join(work, `${shot.name}.png`);
        await page.screenshot({ path: file });
        execFileSync(convert, [file, '-resize', '600x1333!', file]);
        writeVariants(file, shot.name, [600]);
        shots[shot.name] = file;
        await context.close();
    }
    return shots;
}

/** The largest variant of a shot made by an earlier run. */
function madeBefore(name: string): string {
    return join(picturesDir, name.startsWith('phone-') ? `${name}-600.jpg` : `${name}-2160.jpg`);
}

const iconSvg = () => readFileSync(join(staticDir, 'icon.svg'), 'utf8');
const dataUrl = (file: string, type: string) => `data:${type};base64,${readFileSync(file).toString('base64')}`;

/** A share card: the program's screenshot beside the product name and the card's line. */
function ogCard(image: OgImage, screenshot: string | undefined): string {
    const place = image.shot?.startsWith('phone-')
        ? 'right:150px;top:40px;height:560px;border-radius:28px'
        : 'right:-40px;top:70px;width:760px;border-radius:18px';
    const picture = screenshot
        ? `<img src="${dataUrl(screenshot, screenshot.endsWith('.png') ? 'image/png' : 'image/jpeg')}" style="position:absolute;${place};box-shadow:0 20px 60px #0008">`
        : '';
    return `<!doctype html><html><body style="margin:0;width:1200px;height:630px;overflow:hidden;position:relative;
        background:${screenshot ? 'linear-gradient(135deg,#0f2a33,#1f5f5c)' : '#0f2a33'};font-family:Manrope,'DejaVu Sans',sans-serif;color:#f0fdfa">
        ${picture}
        <div style="position:absolute;left:64px;top:72px;width:${screenshot ? 400 : 1000}px">
          <div style="display:flex;align-items:center;gap:16px;font-size:44px;font-weight:800">
            <span style="width:72px;height:72px;display:inline-block">${iconSvg()}</span>Tramvale</div>
          <div style="margin-top:48px;font-size:${screenshot ? 42 : 56}px;line-height:1.15;font-weight:700">${image.title}</div>
          <div style="margin-top:24px;font-size:24px;color:#99f6e4">${image.line}</div>
        </div></body></html>`;
}

async function shareImages(browser: Browser, shots: Record<string, string>): Promise<void> {
    const context = await browser.newContext({ viewport: { width: 1200, height: 630 } });
    const page = await context.newPage();
    mkdirSync(join(staticDir, 'og'), { recursive: true });
    for (const image of ogImages) {
        await page.setContent(ogCard(image, image.shot ? (shots[image.shot] ?? madeBefore(image.shot)) : undefined));
        const target =
            image.key === 'logo' ? join(staticDir, 'og_logo.png') : join(staticDir, 'og', `${image.key}.jpg`);
        await page.screenshot({
            path: target,
            type: target.endsWith('.png') ? 'png' : 'jpeg',
            quality: target.endsWith('.png') ? undefined : 82,
        });
    }
    for (const [name, size] of [
        ['favicon.png', 48],
        ['apple-touch-icon.png', 180],
    ] as const) {
        await page.setViewportSize({ width: size, height: size });
        await page.setContent(
            `<body style="margin:0;background:transparent"><div style="width:${size}px;height:${size}px">${iconSvg().replace('<svg ', `<svg width="${size}" height="${size}" `)}</div></body>`,
        );
        await page.screenshot({ path: join(staticDir, name), omitBackground: true });
    }
    await context.close();
}

async function main(): Promise<void> {
    if (!process.argv.includes('--no-build')) {
        execFileSync('npm', ['run', 'build'], { cwd: website, stdio: 'inherit' });
        execFileSync('npm', ['run', 'build:navigation'], { cwd: website, stdio: 'inherit' });
    }
    mkdirSync(work, { recursive: true });
    if (chosen.length === 0) rmSync(picturesDir, { recursive: true, force: true });
    mkdirSync(picturesDir, { recursive: true });
    const services = await startServices();
    const site = await startStaticServer({ root: join(website, 'build') });
    const navigation = await startStaticServer({ root: join(website, 'build-navigation') });
    const browser = await launchBrowser(`MAP * ~NOTFOUND, EXCLUDE 127.0.0.1`);
    try {
        const shots = await editorShots(browser, site.url, services);
        const phones = await phonePictures(browser, navigation.url, services);
        await shareImages(browser, { ...shots, ...phones });
    } finally {
        await browser.close();
        await site.close();
        await navigation.close();
        await services.close();
        rmSync(work, { recursive: true, force: true });
    }
}

await main();
