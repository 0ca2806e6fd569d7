// The landing, Windows, Android and not-found pages in Chromium, at a desktop and a phone width.
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage, saveFullPage } from './browser';
import { androidText } from '../../site/android/messages';
import { landingText } from '../../site/landing/messages';
import { windowsText } from '../../site/windows/messages';

const siteUrl = inject('siteUrl');
const bed = useBrowser();

const widths = [
    ['desktop', { width: 1280, height: 800 }],
    ['phone', { width: 390, height: 844 }],
] as const;
const path = (page: Page) => new URL(page.url()).pathname;
// With no network the editor's basemap says it cannot be reached; that is not a fault of these pages.
const pageFaults = (errors: string[]) => errors.filter((error) => !/cannot be reached/i.test(error));

/** Waits until every picture of the page has loaded, scrolling through it so the lazy ones load too. */
async function picturesLoaded(page: Page): Promise<void> {
    await page.evaluate(async () => {
        for (let y = 0; y < document.body.scrollHeight; y += 600) {
            window.scrollTo(0, y);
            await new Promise((resolve) => setTimeout(resolve, 30));
        }
        window.scrollTo(0, 0);
    });
    // A lazy picture the quick pass went by before it started stays waiting until it is near the view again.
    await expect
        .poll(() =>
            page.locator('main img').evaluateAll((images) => {
                const waiting = images.filter((i) => !(i as HTMLImageElement).complete);
                waiting[0]?.scrollIntoView({ block: 'center' });
                return waiting.length;
            }),
        )
        .toBe(0);
    await page.evaluate(() => window.scrollTo(0, 0));
    const broken = await page
        .locator('main img')
        .evaluateAll((images) =>
            images.filter((i) => (i as HTMLImageElement).naturalWidth === 0).map((i) => (i as HTMLImageElement).src),
        );
    expect(broken).toEqual([]);
    // A full-page screenshot paints only pictures already decoded.
    await page
        .locator('main img')
        .evaluateAll((images) => Promise.all(images.map((i) => (i as HTMLImageElement).decode())));
}

describe.each(['en', 'ca'] as const)('site pages in %s', (code) => {
    const prefix = code === 'en' ? '' : `/${code}`;

    it.each(widths)('the landing page at a %s width', async (name, viewport) => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: code, viewport });
        await page.goto(prefix || '/');
        await page.locator('[data-page="landing"]').waitFor();
        expect(await page.locator('main h1').innerText()).toContain(landingText('hero.title', code));
        expect(await page.locator('#tools a[href*="/tools/"]').count()).toBe(5);
        expect(await page.locator('[data-slope-legend] li').allInnerTexts()).toEqual([
            '25–30°',
            '30–35°',
            '35–40°',
            '40–45°',
            '≥ 45°',
        ]);
        const store = page.locator('#android button', { hasText: landingText('android.button', code) });
        expect(await store.isDisabled()).toBe(true);
        expect(await page.locator('#windows a[download]').getAttribute('href')).toMatch(/^\/downloads\/.+\.exe$/);
        await picturesLoaded(page);
        await saveFullPage(page, `${screenshots}landing-${code}-${name}.png`);
        expect(pageFaults(errors)).toEqual([]);
        await page.context().close();
    });

    it.each(widths)('the Windows page at a %s width', async (name, viewport) => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: code, viewport });
        await page.goto(`${prefix}/windows`);
        await page.locator('[data-page="windows"]').waitFor();
        expect(await page.locator('main h1').innerText()).toContain(windowsText('hero.title', undefined, code));
        const info = await page.locator('[data-windows-info]').innerText();
        expect(info).toContain('1.0.1');
        expect(info).toContain('33 MB');
        expect(await page.locator('#install ol li').count()).toBe(3);
        await picturesLoaded(page);
        await saveFullPage(page, `${screenshots}windows-${code}-${name}.png`);
        expect(pageFaults(errors)).toEqual([]);
        await page.context().close();
    });

    it('the Android page says the app is not in a store yet and links its sections', async () => {
        const { page, errors } = await openPage(bed.browser, {
            baseURL: siteUrl,
            locale: code,
            viewport: widths[0][1],
        });
        await page.goto(`${prefix}/android`);
        await page.locator('[data-page="android"]').waitFor();
        expect(await page.getByRole('button', { name: androidText('hero.play', code) }).isDisabled()).toBe(true);
        for (const anchor of ['modes', 'follow', 'offline', 'sos'])
            expect(await page.locator(`a[href="#${anchor}"]`).count(), anchor).toBe(1);
        expect(await page.locator('#follow li .rounded-full').count()).toBe(5);
        await picturesLoaded(page);
        await saveFullPage(page, `${screenshots}android-${code}-desktop.png`);
        expect(pageFaults(errors)).toEqual([]);
        await page.context().close();
    });

    it('an editor button leaves the page for a full load of the editor in the same language', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: code, viewport: widths[0][1] });
        await page.goto(`${prefix}/windows`);
        await page.locator('[data-page="windows"]').waitFor();
        await page.evaluate(() => ((window as unknown as { stayed: boolean }).stayed = true));
        await page.locator('main [data-editor-link]').first().click();
        await expect.poll(() => path(page)).toBe(`${prefix}/app`);
        await page.locator('[data-page="editor"]').waitFor();
        // A move inside the document would keep the window's own properties.
        expect(await page.evaluate(() => (window as unknown as { stayed?: boolean }).stayed)).toBeUndefined();
        await page.context().close();
    });
});

describe('pictures of the program', () => {
    // The first two colours files get: a line of each must be on the map of the shot.
    const lineHues = { first: 22, second: 175 };

    it('the picture of the editor shows the two tracks its words name, drawn on the map', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, viewport: widths[0][1] });
        await page.goto('/windows');
        const words = windowsText('shot.editor', undefined, 'en');
        expect(words).toContain('two tracks');
        const picture = page.getByAltText(words, { exact: true });
        const coloured = await picture.evaluate(async (element, hues) => {
            const image = element as HTMLImageElement;
            await image.decode();
            const width = image.naturalWidth;
            const height = image.naturalHeight;
            const canvas = Object.assign(document.createElement('canvas'), { width, height });
            const context = canvas.getContext('2d')!;
            context.drawImage(image, 0, 0);
            // The map: right of the tool rail, under the menu bar, above the file bar and the profile.
            const [left, top, right, bottom] = [0.06, 0.08, 0.95, 0.64].map((share, k) =>
                Math.round(share * (k % 2 === 0 ? width : height)),
            );
            const { data } = context.getImageData(left, top, right - left, bottom - top);
            const counts = Object.fromEntries(Object.keys(hues).map((name) => [name, 0]));
            for (let at = 0; at < data.length; at += 4) {
                const [r, g, b] = [data[at], data[at + 1], data[at + 2]];
                const max = Math.max(r, g, b);
                const range = max - Math.min(r, g, b);
                if (max === 0 || range / max < 0.4) continue;
                const sector = max === r ? (g - b) / range : max === g ? 2 + (b - r) / range : 4 + (r - g) / range;
                const hue = (sector * 60 + 360) % 360;
                for (const [name, wanted] of Object.entries(hues)) {
                    if (Math.abs(hue - wanted) < 10) counts[name]++;
                }
            }
            return counts;
        }, lineHues);
        // A line across a good part of the map, not a marker or a few stray pixels.
        expect(coloured.first).toBeGreaterThan(500);
        expect(coloured.second).toBeGreaterThan(500);
        await page.context().close();
    });
});

describe('not-found page', () => {
    it('shows 404, the turning logo and three ways on', async () => {
        const { page, errors } = await openPage(bed.browser, {
            baseURL: siteUrl,
            locale: 'en',
            viewport: widths[0][1],
        });
        await page.goto('/404');
        await page.locator('[data-page="not-found"]').waitFor();
        expect(await page.locator('main').innerText()).toContain('404');
        const hrefs = await page
            .locator('[data-page="not-found"] nav a')
            .evaluateAll((links) =>
                links.map((link) => [link.getAttribute('href'), link.hasAttribute('data-sveltekit-reload')]),
            );
        expect(hrefs).toEqual([
            ['/', false],
            ['/app', true],
            ['/help', false],
        ]);
        expect(
            await page
                .locator('[data-page="not-found"] img')
                .evaluate((image) => getComputedStyle(image).animationDuration),
        ).toBe('20s');
        await page.screenshot({ path: `${screenshots}not-found.png` });
        expect(pageFaults(errors)).toEqual([]);
        await page.context().close();
    });
});
