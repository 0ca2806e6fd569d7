import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import type { GuideLanguage } from '../../site/help/guide-tree';
import { translatedGuides } from '../../site/help/guides/translated-guides';

const siteUrl = inject('siteUrl');
const bed = useBrowser();

const written = new Set<string>(translatedGuides);
const prefixes: Record<GuideLanguage, string> = { en: '', ca: '/ca', es: '/es' };

describe.each(Object.entries(prefixes) as [GuideLanguage, string][])('guides in %s', (lang, prefix) => {
    // Every guide of a language in one page, as a reader walks through them; that takes minutes on a busy machine.
    it(
        'each guide is written, and every link in its text leads to a page of the same language',
        { timeout: 300_000 },
        async () => {
            const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: lang });
            const checked = new Map<string, number>();
            for (const id of translatedGuides) {
                expect((await page.goto(`${prefix}/help/${id}`))?.status(), id).toBe(200);
                await expect
                    .poll(() => page.locator(`article[data-guide="${id}"] .guide-text p`).count())
                    .toBeGreaterThan(0);
                const links = await page
                    .locator('.guide-text a[href]')
                    .evaluateAll((anchors) => anchors.map((anchor) => (anchor as HTMLAnchorElement).href));
                for (const link of links) {
                    const url = new URL(link);
                    if (url.origin !== new URL(siteUrl).origin) continue;
                    expect(url.pathname.startsWith(`${prefix}/help/`), `${link} on ${id}`).toBe(true);
                    // Guides written elsewhere are checked where they are written.
                    if (!written.has(url.pathname.slice(`${prefix}/help/`.length))) continue;
                    if (!checked.has(url.pathname)) checked.set(url.pathname, (await page.request.get(link)).status());
                    expect(checked.get(url.pathname), `${link} on ${id}`).toBe(200);
                }
            }
            expect(checked.size).toBeGreaterThan(10);
            expect(errors).toEqual([]);
            await page.context().close();
        },
    );

    it('a link inside a guide opens the guide it names', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: lang });
        await page.goto(`${prefix}/help/menu`);
        await page.locator('.guide-text a[href="./menu/file"]').click();
        await expect.poll(() => new URL(page.url()).pathname).toBe(`${prefix}/help/menu/file`);
        await expect.poll(() => page.locator('article[data-guide="menu/file"]').count()).toBe(1);
        await page.locator('.guide-text a[href="../gpx"]').click();
        await expect.poll(() => new URL(page.url()).pathname).toBe(`${prefix}/help/gpx`);
        await expect.poll(() => page.locator('article[data-guide="gpx"]').count()).toBe(1);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

it('the integration guide holds the embed configurator with its live preview', async () => {
    const { page, errors } = await openPage(bed.browser, {
        baseURL: siteUrl,
        locale: 'ca',
        viewport: { width: 1280, height: 900 },
    });
    await page.goto('/ca/help/integration');
    const playground = page.locator('.guide-text #embedding-playground');
    await expect.poll(() => playground.count()).toBe(1);
    await expect.poll(() => playground.locator('canvas').count()).toBeGreaterThan(0);
    await expect.poll(() => playground.locator('code, pre').last().textContent()).toContain('<iframe src=');
    await page.screenshot({ path: `${screenshots}guides-integration-ca.png`, fullPage: true });
    expect(errors).toEqual([]);
    await page.context().close();
});
