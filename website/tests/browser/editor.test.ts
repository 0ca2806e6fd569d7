import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { parseGPX } from 'gpx';
import JSZip from 'jszip';
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import { dropFiles, recordNotices } from './editor-page';
import { generateTrack } from '../../../gpx/bench/generated-track';

const siteUrl = inject('siteUrl');
const fixture = (name: string) => readFileSync(join(realGPXDir, name), 'utf8');
const bed = useBrowser();

async function openEditor(path = '/app'): Promise<{ page: Page; errors: string[]; notices: () => Promise<string[]> }> {
    const opened = await openPage(bed.browser, {
        baseURL: siteUrl,
        viewport: { width: 1280, height: 800 },
        acceptDownloads: true,
    });
    const notices = await recordNotices(opened.page);
    await opened.page.goto(path);
    await opened.page.locator('[data-page="editor"] header').waitFor();
    return { ...opened, notices };
}

const menu = (page: Page, label: string) => page.getByRole('menuitem', { name: label, exact: true });
const menuEntry = (page: Page, label: string) => page.getByRole('menuitem', { name: new RegExp(`^${label}`) });

async function openMenu(page: Page, label: string): Promise<void> {
    await page.keyboard.press('Escape');
    await menu(page, label).click();
}

/** Whether the File › Export all... entry is offered, i.e. at least one file is open. */
async function filesOpen(page: Page): Promise<boolean> {
    await openMenu(page, 'File');
    const disabled = await menuEntry(page, 'Export all...').getAttribute('data-disabled');
    await page.keyboard.press('Escape');
    return disabled === null;
}

/** Right-clicks the middle of the map until the card of a point there shows (the map answers once loaded). */
async function rightClickMapCentre(page: Page) {
    const box = (await page.locator('#map canvas').boundingBox())!;
    const card = page.locator('.maplibregl-popup [data-map-popup]');
    await expect
        .poll(async () => {
            await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, { button: 'right' });
            return card.count();
        })
        .toBe(1);
    return card;
}

async function exportAllDownload(page: Page) {
    await page.keyboard.press('Control+Shift+S');
    const button = page.locator('[data-export-dialog] button', { hasText: /Download/ });
    await button.waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
    return download;
}

async function readDownload(download: Awaited<ReturnType<typeof exportAllDownload>>): Promise<Buffer> {
    const path = await download.path();
    return readFileSync(path!);
}

const pointsOf = (text: string) =>
    parseGPX(text).trk.flatMap((track) =>
        track.trkseg.flatMap((segment) => segment.trkpt.map((point) => [point.getLatitude(), point.getLongitude()])),
    );

describe('editor page', () => {
    it('lays out the menu bar, map, resizable panels and notifications', async () => {
        const { page, errors, notices } = await openEditor('/app?ids=' + encodeURIComponent('["../../etc/passwd"]'));
        for (const label of ['File', 'Edit', 'View', 'Settings'])
            await expect.poll(() => menu(page, label).count()).toBe(1);
        await page.locator('#map canvas').waitFor();
        // A build without a backend has no accounts: no sign-in button, no gate.
        expect(await page.getByRole('button', { name: 'Sign in' }).count()).toBe(0);
        expect(await page.locator('[data-sign-in-gate]').count()).toBe(0);
        // A drive id that is no id is never fetched; the user is told.
        await expect.poll(async () => (await notices()).join('\n')).toContain('../../etc/passwd');

        // The profile's resizer: dragging up enlarges the bottom panel and stops at 300 px.
        const row = page.locator('[data-resizer="row"]');
        const bottomHeight = () => page.locator('[data-bottom-panel]').evaluate((element) => element.clientHeight);
        let box = (await row.boundingBox())!;
        // Dragged again when the stored sizes arrive during the first drag and replace its size.
        await expect
            .poll(async () => {
                box = (await row.boundingBox())!;
                const before = await bottomHeight();
                await page.mouse.move(box.x + 50, box.y + 1);
                await page.mouse.down();
                await page.mouse.move(box.x + 50, box.y - 59);
                const grown = (await bottomHeight()) - before;
                if (grown !== 60) await page.mouse.up();
                return grown;
            })
            .toBe(60);
        await page.mouse.move(box.x + 50, box.y - 600);
        await page.mouse.up();
        await expect
            .poll(() => page.locator('[data-bottom-panel]').evaluate((element) => element.clientHeight))
            .toBe(300);

        // The file tree's resizer appears with the tree and keeps the stored width within 100..400.
        expect(await page.locator('[data-resizer="col"]').count()).toBe(0);
        await page.keyboard.press('Control+l');
        const col = page.locator('[data-resizer="col"]');
        await col.waitFor();
        expect(await page.locator('[data-file-tree]').evaluate((element) => element.clientWidth)).toBe(240);
        const colBox = (await col.boundingBox())!;
        await page.mouse.move(colBox.x + 1, colBox.y + 100);
        await page.mouse.down();
        await page.mouse.move(colBox.x + 400, colBox.y + 100);
        await page.mouse.up();
        await expect.poll(() => page.locator('[data-file-tree]').evaluate((element) => element.clientWidth)).toBe(100);
        // Sizes are settings: a reload keeps them.
        await page.reload();
        await page.locator('[data-file-tree]').waitFor();
        await expect.poll(() => page.locator('[data-file-tree]').evaluate((element) => element.clientWidth)).toBe(100);
        await expect
            .poll(() => page.locator('[data-bottom-panel]').evaluate((element) => element.clientHeight))
            .toBe(300);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('heads the bar with the logo link, and writes shortcut hints and the full-screen state in the menus', async () => {
        const { page, errors } = await openEditor();
        const logo = page.locator('header.menu-bar > a[target="_blank"]').first();
        expect(await logo.getByRole('img', { name: 'Tramvale' }).count()).toBeGreaterThan(0);
        await openMenu(page, 'File');
        expect(await menuEntry(page, 'Export all...').locator('kbd').innerText()).toBe('⇧ Ctrl S');
        await openMenu(page, 'View');
        const fullscreen = page.getByRole('menuitemcheckbox', { name: /^Full screen/ });
        expect(await fullscreen.getAttribute('aria-checked')).toBe('false');
        await fullscreen.click();
        await expect.poll(() => page.evaluate(() => document.fullscreenElement !== null)).toBe(true);
        await openMenu(page, 'View');
        expect(await fullscreen.getAttribute('aria-checked')).toBe('true');
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('deletes the whole file from the File menu, and only the selected track from the Edit menu and the keyboard', async () => {
        const { page, errors } = await openEditor();
        await dropFiles(page, [{ name: 'cerknica.gpx', text: fixture('cerknicko-jezero.gpx') }]);
        await page.keyboard.press('Control+l');
        const tree = page.locator('[data-file-tree]');
        const tracks = () =>
            tree.evaluate(
                (element) =>
                    [...element.querySelectorAll('[data-item]')].filter((item) =>
                        /^gpx-0-track-\d+$/.test(item.getAttribute('data-item')!),
                    ).length,
            );
        // The file's node opens on its tracks.
        await tree.locator('[data-chevron]').first().click();
        await expect.poll(tracks).toBe(8);
        const deleteEntry = () => page.getByRole('menuitem', { name: /^Delete(?! all)/ });
        const selectSecondTrack = async () => {
            await tree.locator('[data-item="gpx-0-track-1"]').click();
            await expect
                .poll(() => tree.locator('[data-item="gpx-0-track-1"]').getAttribute('data-selected'))
                .toBe('true');
        };

        await selectSecondTrack();
        await openMenu(page, 'Edit');
        await deleteEntry().click();
        await expect.poll(tracks).toBe(7);
        await page.keyboard.press('Control+z');
        await expect.poll(tracks).toBe(8);

        await selectSecondTrack();
        await page.keyboard.press('Control+Backspace');
        await expect.poll(tracks).toBe(7);
        await page.keyboard.press('Control+z');
        await expect.poll(tracks).toBe(8);

        await selectSecondTrack();
        await openMenu(page, 'File');
        await deleteEntry().click();
        await expect.poll(() => filesOpen(page)).toBe(false);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('shows at most three notifications at once', async () => {
        const { page } = await openEditor();
        await dropFiles(
            page,
            ['one', 'two', 'three', 'four'].map((name) => ({ name: `${name}.gpx`, text: 'not a GPX document' })),
        );
        await expect.poll(() => page.locator('[data-sonner-toast]').count()).toBeGreaterThan(1);
        expect(await page.locator('[data-sonner-toast][data-visible="true"]').count()).toBeLessThanOrEqual(3);
        await page.context().close();
    });

    it('opens two dropped GPX files, and undoes and redoes that from the menu and the keyboard', async () => {
        const { page, errors } = await openEditor();
        expect(await filesOpen(page)).toBe(false);
        await dropFiles(page, [
            { name: 'Mojstrovka.gpx', text: fixture('Mojstrovka.gpx') },
            { name: 'korita.gpx', text: fixture('korita-zbevnica.gpx') },
        ]);
        await expect.poll(() => filesOpen(page)).toBe(true);

        await openMenu(page, 'Edit');
        await menuEntry(page, 'Undo').click();
        await expect.poll(() => filesOpen(page)).toBe(false);
        await page.keyboard.press('Control+Shift+Z');
        await expect.poll(() => filesOpen(page)).toBe(true);
        await page.keyboard.press('Control+z');
        await expect.poll(() => filesOpen(page)).toBe(false);
        await openMenu(page, 'Edit');
        await menuEntry(page, 'Redo').click();
        await expect.poll(() => filesOpen(page)).toBe(true);

        const download = await exportAllDownload(page);
        expect(download.suggestedFilename()).toBe('gpx-files.zip');
        const zip = await JSZip.loadAsync(await readDownload(download));
        expect(Object.keys(zip.files)).toHaveLength(2);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('exports every file as a zip that parses back to the same tracks, under safe names', async () => {
        const { page, errors } = await openEditor();
        const source = fixture('Mojstrovka.gpx');
        const named = (name: string) =>
            source.replace(/<metadata>[\s\S]*?<\/metadata>|(?=<trk>)/, `<metadata><name>${name}</name></metadata>`);
        const hostile = ['../../etc/passwd', 'CON', 'Route', 'route', 'a\\b:c*?', '..'];
        await dropFiles(
            page,
            hostile.map((name, index) => ({
                name: `file${index}.gpx`,
                text: named(name.replace(/&/g, '&amp;').replace(/</g, '&lt;')),
            })),
        );
        await expect.poll(() => filesOpen(page)).toBe(true);
        const download = await exportAllDownload(page);
        const zip = await JSZip.loadAsync(await readDownload(download));
        const names = Object.keys(zip.files);
        expect(names).toHaveLength(hostile.length);
        for (const name of names) {
            expect(name).not.toMatch(/[\\/:*?"<>|]|^\.|^(con|prn|aux|nul)\./i);
            expect(name.endsWith('.gpx')).toBe(true);
        }
        expect(new Set(names.map((name) => name.toLowerCase())).size).toBe(names.length);
        for (const name of names) expect(pointsOf(await zip.file(name)!.async('string'))).toEqual(pointsOf(source));
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('offers the card of a new point where the bare map is right-clicked', async () => {
        const { page, errors } = await openEditor('/app#14/41.39/2.17');
        const card = await rightClickMapCentre(page);
        const link = card.getByRole('link', { name: 'Edit in OpenStreetMap' });
        const [, zoom, lat, lon] = (await link.getAttribute('href'))!.match(/#map=(\d+)\/([-\d.]+)\/([-\d.]+)$/)!;
        expect(Number(zoom)).toBe(15);
        expect(Math.abs(Number(lat) - 41.39)).toBeLessThan(0.001);
        expect(Math.abs(Number(lon) - 2.17)).toBeLessThan(0.001);
        expect(await link.getAttribute('target')).toBe('_blank');
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it.each([
        ['Escape', (page: Page) => page.keyboard.press('Escape')],
        ['a tool change', (page: Page) => page.locator('[data-tool-button="2"]').click()],
        ['the selection of another file', (page: Page) => page.locator('.map-area [data-id="gpx-1"]').click()],
    ])('closes the card of a right-clicked point on %s', async (_case, close) => {
        const { page, errors } = await openEditor();
        await dropFiles(page, [
            { name: 'a.gpx', text: fixture('Mojstrovka.gpx') },
            { name: 'b.gpx', text: fixture('korita-zbevnica.gpx') },
        ]);
        await expect.poll(() => page.locator('.map-area [data-id]').count()).toBe(2);
        await page.locator('.map-area [data-id="gpx-0"]').click();
        await page.evaluate(() => (location.hash = '#14/41.39/2.17'));
        const card = await rightClickMapCentre(page);
        await close(page);
        await expect.poll(() => card.count()).toBe(0);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('opens a file named in the address', async () => {
        const context = await bed.browser.newContext({ baseURL: siteUrl, viewport: { width: 1280, height: 800 } });
        const page = await context.newPage();
        await page.route('**/files/route.gpx?token=1', (route) =>
            route.fulfill({
                status: 200,
                contentType: 'application/gpx+xml',
                body: fixture('around-visnjan-with-car.gpx'),
            }),
        );
        await page.goto('/app?files=' + encodeURIComponent(JSON.stringify([siteUrl + '/files/route.gpx?token=1'])));
        await page.locator('[data-page="editor"] header').waitFor();
        await expect.poll(() => filesOpen(page)).toBe(true);
        await page.locator('#map canvas').waitFor();
        await page.waitForTimeout(1500);
        await page.screenshot({ path: screenshots + 'editor-with-file.png' });
        await context.close();
    });

    it('names a file of the address that is too large and opens none of them', async () => {
        const server = createServer((request, response) => {
            response.setHeader('Access-Control-Allow-Origin', '*');
            if (request.url === '/route.gpx') {
                response.writeHead(200, { 'Content-Type': 'application/gpx+xml' });
                response.end(fixture('around-visnjan-with-car.gpx'));
            } else {
                // Declared larger than the limit, and never finished.
                response.writeHead(200, { 'Content-Type': 'application/gpx+xml', 'Content-Length': 300 * 2 ** 20 });
                response.write('<?xml version="1.0"?><gpx version="1.1">');
            }
        });
        await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
        const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
        try {
            const files = JSON.stringify([`${origin}/route.gpx`, `${origin}/huge.gpx`]);
            const { page, notices } = await openEditor(`/app?files=${encodeURIComponent(files)}`);
            const told = 'huge.gpx was not opened: it is larger than 256 MB.';
            await expect.poll(async () => (await notices()).some((notice) => notice.includes(told))).toBe(true);
            await page.screenshot({ path: screenshots + 'editor-file-too-large.png' });
            expect(await filesOpen(page)).toBe(false);
            await page.context().close();
        } finally {
            server.closeAllConnections();
            server.close();
        }
    });
});

// Each row: the keys, whether the browser's own handling is suppressed outside and inside a text field.
const shortcutRows: [string, boolean, boolean][] = [
    ['Control+c', true, false],
    ['Control+x', true, false],
    ['Control+v', true, false],
    ['Control+a', true, false],
    ['Control+Backspace', true, false],
    ['Meta+Delete', true, false],
    ['ArrowDown', true, false],
    ['Control+s', true, true],
    ['Control+Shift+S', true, true],
    // A text field undoes its own typing.
    ['Control+z', true, false],
    ['Meta+z', true, false],
    ['Control+Shift+Z', true, false],
    ['Control+i', true, true],
    ['Control+h', true, true],
    ['F3', true, true],
    ['Control+Enter', false, false],
    ['Control+Shift+O', false, false],
    ['Control+q', false, false],
];

describe('files that are damaged, odd or big', () => {
    const toastTexts = async (page: Page) =>
        (await page.locator('[data-sonner-toast]').allTextContents()).map((text) => text.trim());

    it('tells a damaged file, with its line, from a file that is not GPX', async () => {
        const { page, errors } = await openEditor();
        expect(await filesOpen(page)).toBe(false);
        const whole = fixture('Mojstrovka.gpx');
        const cut = whole.slice(0, Math.floor(whole.length / 2));
        await dropFiles(page, [
            { name: 'cut.gpx', text: cut },
            { name: 'notes.txt', text: 'shopping list' },
        ]);
        const line = cut.split('\n').length;
        // The newest notification shows first.
        await expect
            .poll(() => toastTexts(page))
            .toEqual([
                'notes.txt was not opened: it is not a GPX file.',
                `cut.gpx was not opened: it is damaged (the XML is not well formed at line ${line}).`,
            ]);
        await page.screenshot({ path: screenshots + 'editor-damaged-file.png' });
        expect(await filesOpen(page)).toBe(false);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('opens a file with a point out of range, and every file dropped after it', async () => {
        const { page, errors } = await openEditor();
        const far = (name: string) =>
            `<?xml version="1.0"?><gpx version="1.1" creator="t"><metadata><name>${name}</name></metadata>` +
            '<trk><trkseg><trkpt lat="91.5" lon="14"/><trkpt lat="46.1" lon="14.1"/><trkpt lat="46.2" lon="14.2"/>' +
            '<trkpt lat="abc" lon="14.3"/></trkseg></trk></gpx>';
        expect(await filesOpen(page)).toBe(false);
        await dropFiles(page, [{ name: 'far.gpx', text: far('Far') }]);
        await page.locator('[data-item="gpx-0"]').waitFor();
        await dropFiles(page, [{ name: 'Mojstrovka.gpx', text: fixture('Mojstrovka.gpx') }]);
        await page.locator('[data-item="gpx-1"]').waitFor();
        await dropFiles(page, [{ name: 'far-again.gpx', text: far('Far again') }]);
        await page.locator('[data-item="gpx-2"]').waitFor();
        const names = await Promise.all(
            [0, 1, 2].map((index) => page.locator(`[data-item="gpx-${index}"]`).first().textContent()),
        );
        expect(names.map((name) => name?.trim())).toEqual(['Far', 'Mojstrovka', 'Far again']);
        await page.screenshot({ path: screenshots + 'editor-out-of-range.png' });
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('reads and writes a big file in a worker', async () => {
        const { page, errors } = await openEditor();
        const points = 20_000;
        expect(await filesOpen(page)).toBe(false);
        const worker = page.waitForEvent('worker');
        await dropFiles(page, [{ name: 'big.gpx', text: generateTrack(points) }]);
        await worker;
        await page.locator('[data-item="gpx-0"]').waitFor();
        const download = await exportAllDownload(page);
        expect(parseGPX((await readDownload(download)).toString('utf8')).getNumberOfTrackPoints()).toBe(points);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

describe('keyboard shortcuts', () => {
    it('suppress the browser default as their table says, and leave typing keys to text fields', async () => {
        const { page } = await openEditor();
        await page.evaluate(() => {
            const input = document.createElement('input');
            input.id = 'typing';
            document.body.append(input);
            (window as unknown as { prevented: boolean[] }).prevented = [];
            window.addEventListener('keydown', (event) => {
                if (!['Control', 'Meta', 'Shift'].includes(event.key))
                    (window as unknown as { prevented: boolean[] }).prevented.push(event.defaultPrevented);
            });
        });
        const seen: [string, boolean, boolean][] = [];
        for (const [keys] of shortcutRows) {
            await page.evaluate(() => {
                (document.activeElement as HTMLElement | null)?.blur();
                (window as unknown as { prevented: boolean[] }).prevented = [];
            });
            await page.keyboard.press(keys);
            await page.locator('#typing').focus();
            await page.keyboard.press(keys);
            const [outside, inField] = await page.evaluate(
                () => (window as unknown as { prevented: boolean[] }).prevented,
            );
            seen.push([keys, outside, inField]);
        }
        expect(seen).toEqual(shortcutRows);
        await page.context().close();
    });

    it('toggle settings and open the export of all files', async () => {
        const { page } = await openEditor();
        expect(await page.locator('[data-resizer="row"]').count()).toBe(1);
        await page.keyboard.press('Control+p');
        await expect.poll(() => page.locator('[data-resizer="row"]').count()).toBe(0);
        await page.keyboard.press('Control+p');
        await expect.poll(() => page.locator('[data-resizer="row"]').count()).toBe(1);
        // Nothing open: neither export opens.
        await page.keyboard.press('Control+Shift+S');
        await page.keyboard.press('Control+s');
        expect(await page.locator('[data-export-dialog]').count()).toBe(0);
        await dropFiles(page, [{ name: 'a.gpx', text: fixture('Mojstrovka.gpx') }]);
        await expect.poll(() => filesOpen(page)).toBe(true);
        // mod + Shift + O reads "O" and opens nothing; mod + Shift + S opens the export of all files.
        await page.keyboard.press('Control+Shift+S');
        await page.locator('[data-export-dialog]').waitFor();
        expect(await page.locator('[data-export-dialog] button').innerText()).toContain('Download file');
        await page.keyboard.press('Escape');
        await expect.poll(() => page.locator('[data-export-dialog]').count()).toBe(0);
        // In a text field mod + Z undoes the typing and leaves the document; outside it undoes the document.
        await page.evaluate(() => {
            const input = document.createElement('input');
            input.id = 'typing';
            document.body.append(input);
        });
        await page.locator('#typing').focus();
        await page.keyboard.press('Control+z');
        await page.waitForTimeout(500);
        expect(await filesOpen(page)).toBe(true);
        await page.locator('#typing').blur();
        await page.keyboard.press('Control+z');
        await expect.poll(() => filesOpen(page)).toBe(false);
        await page.context().close();
    });
});
