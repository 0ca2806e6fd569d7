import { writeFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openEditorWith, openTool, realFile } from './editor-page';
import { saveFullPage } from './browser';

const bed = useBrowser();

const SHEET = 13;
const PUBLISH = 14;

/** Mojstrovka under a name with the characters file systems refuse, and two waypoints. */
function tourFile() {
    const { text } = realFile('Mojstrovka.gpx');
    const head =
        '<metadata><name>Tour: Day 1/2</name></metadata>' +
        '<wpt lat="46.4355" lon="13.7390"><name>Summit &lt;b&gt;Mojstrovka&lt;/b&gt;</name><desc>Views</desc></wpt>' +
        '<wpt lat="46.43498" lon="13.74827"><name>Start</name><desc>Water at the hut</desc></wpt>';
    return { name: 'tour.gpx', text: text.replace(/<time>[^<]*<\/time>\s*<bounds[^>]*\/>/, head) };
}

async function editor(options: Parameters<typeof openEditorWith>[2] = {}): Promise<{ page: Page; errors: string[] }> {
    const page = await openEditorWith(bed.browser, [tourFile()], options);
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.locator('[data-item="gpx-0"]').waitFor();
    await expect.poll(() => page.locator('[data-item="gpx-0"]').innerText()).toContain('Tour: Day 1/2');
    return { page, errors };
}

/** The share preview decoded in the page: its size and the colours at a few points. */
async function decodedPreview(page: Page, points: [number, number][]) {
    return page.locator('[data-share-preview]').evaluate(async (image: HTMLImageElement, at) => {
        const bitmap = await createImageBitmap(await (await fetch(image.src)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d')!;
        context.drawImage(bitmap, 0, 0);
        const hex = ([x, y]: [number, number]) =>
            '#' +
            [...context.getImageData(x, y, 1, 1).data.slice(0, 3)].map((v) => v.toString(16).padStart(2, '0')).join('');
        return { width: bitmap.width, height: bitmap.height, colours: at.map(hex) };
    }, points);
}

describe('share image', () => {
    it('is a 1080 × 1350 PNG with the band, the bar at y 760 and the facts', async () => {
        const { page, errors } = await editor();
        // A map canvas that may not be read: the band gets its plain colour instead of a picture.
        await page.evaluate(() => {
            const read = HTMLCanvasElement.prototype.toDataURL;
            (window as unknown as { readCanvas: typeof read }).readCanvas = read;
            HTMLCanvasElement.prototype.toDataURL = function (this: HTMLCanvasElement, ...args: [string?, number?]) {
                if (this.classList.contains('maplibregl-canvas')) throw new DOMException('tainted', 'SecurityError');
                return read.apply(this, args);
            };
        });
        await openTool(page, PUBLISH, '[data-publish-panel]');
        await page.locator('[data-share-preview]').waitFor();
        const plain = await decodedPreview(page, [
            [540, 380],
            [540, 759],
            [540, 760],
            [540, 767],
            [540, 768],
            [1075, 1345],
        ]);
        expect(plain).toEqual({
            width: 1080,
            height: 1350,
            colours: ['#0f2a33', '#0f2a33', '#0d9488', '#0d9488', '#ffffff', '#ffffff'],
        });
        expect(await page.locator('[data-share-message]').inputValue()).toMatch(
            /^Tour: Day 1\/2 · \d+\.\d km · \+\d+ m\nPlanned with Tramvale$/,
        );
        await page.screenshot({ path: screenshots + 'publish-share-card.png' });
        writeFileSync(
            screenshots + 'publish-share-image.png',
            Buffer.from(
                await page
                    .locator('[data-share-preview]')
                    .evaluate(async (image: HTMLImageElement) => [
                        ...new Uint8Array(await (await fetch(image.src)).arrayBuffer()),
                    ]),
            ),
        );

        // With a readable map the band shows the map, and nothing of it spills below the band.
        await page.evaluate(() => {
            HTMLCanvasElement.prototype.toDataURL = (
                window as unknown as { readCanvas: typeof HTMLCanvasElement.prototype.toDataURL }
            ).readCanvas;
        });
        await page.locator('[data-share-refresh]').click();
        await expect.poll(() => page.locator('[data-share-refresh]').isDisabled()).toBe(false);
        const mapped = await decodedPreview(page, [
            [540, 380],
            [540, 762],
            [540, 769],
        ]);
        expect(mapped.colours[0]).not.toBe('#0f2a33');
        expect(mapped.colours.slice(1)).toEqual(['#0d9488', '#ffffff']);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

describe('share card while the file changes', () => {
    it('shows only the file switched to when the switch comes while the picture is made', async () => {
        const second = { name: 'second.gpx', text: tourFile().text.replace('Tour: Day 1/2', 'Second tour') };
        const page = await openEditorWith(bed.browser, [tourFile(), second]);
        await expect.poll(() => page.locator('[data-item="gpx-1"]').innerText()).toContain('Second tour');
        await page.locator('[data-item="gpx-0"]').click();
        await openTool(page, PUBLISH, '[data-publish-panel]');
        const message = page.locator('[data-share-message]');
        await expect.poll(() => message.inputValue()).toMatch(/^Tour: Day 1\/2 · /);
        await expect.poll(() => page.locator('[data-share-refresh]').isDisabled()).toBe(false);

        // The picture of the first file waits for the app icon while the user picks the second file.
        let release!: () => void;
        const held = new Promise<void>((resolve) => (release = resolve));
        let iconAsked = 0;
        await page.route('**/pwa-192.png', async (route) => {
            iconAsked++;
            await held;
            await route.continue();
        });
        await page.locator('[data-share-refresh]').click();
        await expect.poll(() => iconAsked).toBe(1);
        // The panel covers the file list: the next file is chosen from the keyboard.
        await page.keyboard.press('ArrowDown');
        await expect.poll(() => page.locator('[data-item="gpx-1"]').getAttribute('data-selected')).toBe('true');
        await expect.poll(() => page.locator('[data-share-preview]').count()).toBe(0);
        expect(await message.inputValue()).toBe('');
        release();

        // One render runs at a time and the button stays disabled until the last asked for has shown. The
        // second picture may take the icon from the memory cache, so requests are not counted here.
        await expect.poll(() => page.locator('[data-share-refresh]').isDisabled()).toBe(false);
        expect(await message.inputValue()).toMatch(/^Second tour · \d+\.\d km · \+\d+ m\nPlanned with Tramvale$/);
        expect(await page.locator('[data-share-preview]').count()).toBe(1);
        await page.context().close();
    });
});

describe('share targets on a device that cannot share files', () => {
    it('copies the image before opening a share page, downloads for e-mail and Instagram, and never hands over this window', async () => {
        const { page, errors } = await editor({ permissions: ['clipboard-read', 'clipboard-write'] });
        await page.evaluate(() => {
            Object.defineProperty(navigator, 'canShare', { value: undefined });
            const opened: [string, string?, string?][] = [];
            (window as unknown as { opened: typeof opened }).opened = opened;
            window.open = (url?: string | URL, target?: string, features?: string) => {
                opened.push([String(url), target, features]);
                return null;
            };
        });
        await openTool(page, PUBLISH, '[data-publish-panel]');
        const whatsapp = page.locator('[data-share-target="whatsapp"]');
        await expect.poll(() => whatsapp.isDisabled()).toBe(false);
        expect(await page.locator('[data-share-native]').count()).toBe(0);
        expect(await page.locator('[data-share-hint]').innerText()).toContain('copied to the clipboard');

        await whatsapp.click();
        await page.getByText('Image copied: paste it into the post (Ctrl+V).').waitFor();
        const clipboard = await page.evaluate(async () => (await navigator.clipboard.read()).flatMap((i) => i.types));
        expect(clipboard).toEqual(['image/png']);
        const opened = () => page.evaluate(() => (window as unknown as { opened: string[][] }).opened);
        const message = await page.locator('[data-share-message]').inputValue();
        const [first] = await opened();
        expect(first[0].startsWith('https://wa.me/?text=')).toBe(true);
        expect(new URL(first[0]).searchParams.get('text')!.startsWith(`${message}\n`)).toBe(true);
        expect(first.slice(1)).toEqual(['_blank', 'noopener,noreferrer']);

        const downloads: string[] = [];
        page.on('download', (download) => downloads.push(download.suggestedFilename()));
        await page.locator('[data-share-target="email"]').click();
        await page.getByText('The GPX and the image have been downloaded').waitFor();
        await expect.poll(() => downloads.sort()).toEqual(['Tour_ Day 1_2.gpx', 'Tour_ Day 1_2.png']);
        expect((await opened())[1][0]).toMatch(/^mailto:\?subject=Tour%3A%20Day%201%2F2&body=/);

        await page.locator('[data-share-target="instagram"]').click();
        await expect.poll(() => downloads.length).toBe(3);
        expect(downloads[2]).toBe('Tour_ Day 1_2.png');
        expect(await opened()).toHaveLength(2);

        await page.locator('[data-publish-download]').click();
        await expect.poll(() => downloads.length).toBe(4);
        expect(downloads[3]).toBe('Tour_ Day 1_2.gpx');
        await page.screenshot({ path: screenshots + 'publish-targets.png' });
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

/** Counts the pages of a PDF by its page objects. */
const pdfPages = (pdf: Buffer) => (pdf.toString('latin1').match(/\/Type\s*\/Page(?![a-z])/g) ?? []).length;

describe('route sheet', () => {
    it('prints from a hidden frame once its pictures are in, removes the frame later, and fits one A4 page', async () => {
        const { page, errors } = await editor();
        await page.evaluate(() => {
            const record = ((window as unknown as { printed: unknown[] }).printed = [] as unknown[]);
            new MutationObserver((changes) => {
                for (const change of changes)
                    for (const node of change.addedNodes) {
                        if (!(node instanceof HTMLIFrameElement) || !('printFrame' in node.dataset)) continue;
                        node.contentWindow!.print = () => {
                            const images = [...node.contentDocument!.images];
                            record.push({
                                complete: images.every((image) => image.complete),
                                images: images.length,
                                html: node.contentDocument!.documentElement.outerHTML,
                                at: Date.now(),
                            });
                        };
                    }
            }).observe(document.body, { childList: true });
        });
        await openTool(page, SHEET, '[data-sheet-panel]');
        const title = page.locator('[data-sheet-title]');
        await expect.poll(() => title.inputValue()).toBe('Tour: Day 1/2');
        await title.fill('Día 1 </title><script>window.hacked=1</script> "Col" & \'Pic\'');
        await page
            .locator('[data-sheet-notes]')
            .fill('Water at the hut.\n<b>Bring a lamp</b>\n' + 'Steep and exposed near the top. '.repeat(6));
        await page.locator('[data-sheet-generate]').click();
        const printed = () =>
            page.evaluate(
                () =>
                    (
                        window as unknown as {
                            printed: { complete: boolean; images: number; html: string; at: number }[];
                        }
                    ).printed,
            );
        await expect.poll(async () => (await printed()).length).toBe(1);
        const [call] = await printed();
        expect(call.images).toBe(1);
        expect(call.complete).toBe(true);
        expect(await page.evaluate(() => 'hacked' in window)).toBe(false);
        expect(await page.locator('iframe[data-print-frame]').count()).toBe(1);

        // The sheet as a PDF, as the print dialog's "Save as PDF" writes it.
        const sheet = await page.context().newPage();
        await sheet.setContent(call.html, { waitUntil: 'load' });
        expect(await sheet.title()).toBe('Día 1 </title><script>window.hacked=1</script> "Col" & \'Pic\'');
        expect(await sheet.locator('.notes').innerText()).toContain('<b>Bring a lamp</b>');
        expect(await sheet.locator('.fact').count()).toBe(6);
        await saveFullPage(sheet, screenshots + 'sheet-page.png');
        const pdf = await sheet.pdf({ preferCSSPageSize: true, printBackground: true });
        writeFileSync(screenshots + 'sheet.pdf', pdf);
        expect(pdfPages(pdf)).toBe(1);
        expect(pdf.toString('latin1')).toMatch(/\/MediaBox\s*\[\s*0 0 59[45]\.\d+ 841\.\d+\s*\]/);
        await sheet.close();

        // The frame stays while the dialog may read it, then goes.
        await page.waitForTimeout(61_000 - (Date.now() - call.at));
        await expect.poll(() => page.locator('iframe[data-print-frame]').count()).toBe(0);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

describe('AI assistant without a backend', () => {
    it('answers in the chat that it is not set up, sends nothing blank, and starts over', async () => {
        const { page, errors } = await editor();
        await openTool(page, 15, '[data-ai-panel]');
        const input = page.locator('[data-ai-input]');
        await input.fill('   ');
        await input.press('Enter');
        expect(await page.locator('[data-ai-user]').count()).toBe(0);
        expect(await page.locator('[data-ai-send]').isDisabled()).toBe(true);

        await page.locator('[data-ai-example]').first().click();
        await expect
            .poll(() => page.locator('[data-ai-assistant]').allInnerTexts())
            .toEqual(['The AI assistant is not set up on this site yet.']);
        // Without a backend the question is not kept: only the answer shows.
        expect(await page.locator('[data-ai-user]').count()).toBe(0);
        await input.fill('<b>Loop</b> from Girona');
        await input.press('Enter');
        await expect.poll(() => page.locator('[data-ai-assistant]').count()).toBe(2);
        expect(await page.locator('[data-ai-panel] b').count()).toBe(0);
        expect(await input.inputValue()).toBe('');
        await page.screenshot({ path: screenshots + 'ai-assistant.png' });

        await page.locator('[data-ai-new]').click();
        await expect.poll(() => page.locator('[data-ai-example]').count()).toBe(3);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
