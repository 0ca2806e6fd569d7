import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage, saveFullPage, untilHydrated } from './browser';
import { comparisonContent, findComparison } from '../../site/comparisons/comparisons';
import { comparisonText } from '../../site/comparisons/comparison-messages';
import { findToolPage, toolContent } from '../../site/pages/tools';
import en from '../../locales/en.json';
import ca from '../../locales/ca.json';

const siteUrl = inject('siteUrl');
const bed = useBrowser();

const heading = (page: Page) => page.locator('main h1').first().textContent();
const footerReady = (page: Page) => page.locator('footer select').waitFor();
const openItems = (page: Page) =>
    page.locator('[data-faq-item]').evaluateAll((items) => items.map((item) => (item as HTMLDetailsElement).open));

describe.each([
    ['en', ''],
    ['es', '/es'],
] as const)('site pages in %s', (code, prefix) => {
    it('a tool page: texts of the language, questions that open and close one by one', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: code });
        await page.goto(`${prefix}/tools/split-gpx`);
        await footerReady(page);
        const content = toolContent(findToolPage('split-gpx')!, code);
        expect(await heading(page)).toBe(content.h1);
        await expect.poll(() => page.title()).toBe(`${content.title} | Tramvale`);
        expect(await page.locator('main ol li').count()).toBe(3);

        const questions = page.locator('[data-faq-item] summary');
        expect(await questions.count()).toBe(content.faq.length);
        expect(await openItems(page)).toEqual([false, false, false]);
        await questions.nth(0).click();
        await expect.poll(() => openItems(page)).toEqual([true, false, false]);
        expect(await page.getByText(content.faq[0].a).isVisible()).toBe(true);
        await questions.nth(2).click();
        await expect.poll(() => openItems(page)).toEqual([true, false, true]);
        await saveFullPage(page, `${screenshots}site-tool-${code}.png`);
        await questions.nth(0).click();
        await expect.poll(() => openItems(page)).toEqual([false, false, true]);
        expect(await page.getByText(content.faq[0].a).isVisible()).toBe(false);

        // The editor button leaves the site pages with a full load of the editor in the same language.
        expect(await page.locator(`main a[href="${prefix}/app"][data-sveltekit-reload]`).count()).toBeGreaterThan(0);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('a comparison page: the feature table, the two lists and the other comparisons', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: code });
        await page.goto(`${prefix}/alternatives/komoot-alternative`);
        await footerReady(page);
        const komoot = findComparison('komoot-alternative')!;
        expect(await heading(page)).toBe(comparisonContent(komoot, code).h1);
        expect(await page.locator('[data-comparison-table] tbody tr').count()).toBe(14);
        expect(await page.locator('[data-list="they_win"] h2').textContent()).toBe(
            comparisonText(code, 'they_win', 'Komoot'),
        );
        expect(await page.locator('[data-status="unknown"]').first().textContent()).toContain(
            comparisonText(code, 'unknown'),
        );
        const questions = page.locator('[data-faq-item] summary');
        await questions.last().click();
        await expect.poll(async () => (await openItems(page)).at(-1)).toBe(true);
        await saveFullPage(page, `${screenshots}site-comparison-${code}.png`);
        expect(
            await page
                .locator('main a[href*="/alternatives/"]')
                .evaluateAll((links) => links.map((l) => l.getAttribute('href'))),
        ).toEqual([`${prefix}/alternatives/wikiloc-alternative`, `${prefix}/alternatives/web-editor-alternative`]);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

describe('site pages across languages and addresses', () => {
    it('a tool page in German shows the English texts inside the German frame', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'de' });
        await page.goto('/de/tools/split-gpx');
        await footerReady(page);
        expect(await heading(page)).toBe('Split a GPX file');
        expect(await page.locator('footer select').inputValue()).toBe('de');
        expect(await page.evaluate(() => document.documentElement.lang)).toBe('de');
        // The footer links every comparison and legal document, in the page's language.
        const footerLinks = (selector: string) =>
            page
                .locator(`footer a[href^="${selector}"]`)
                .evaluateAll((links) => links.map((l) => [l.getAttribute('href'), l.textContent?.trim()]));
        expect(await footerLinks('/de/alternatives/')).toEqual([
            ['/de/alternatives/komoot-alternative', 'Tramvale vs Komoot'],
            ['/de/alternatives/wikiloc-alternative', 'Tramvale vs Wikiloc'],
            ['/de/alternatives/web-editor-alternative', 'Tramvale vs online GPX editors'],
        ]);
        expect(await footerLinks('/de/legal/')).toEqual([
            ['/de/legal/legal-notice', 'Legal notice'],
            ['/de/legal/privacy', 'Privacy policy'],
            ['/de/legal/cookies', 'Cookies and local storage'],
        ]);
        expect(await page.locator('main a[href="/de/app"][data-sveltekit-reload]').count()).toBeGreaterThan(0);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('moves from the tools index to a tool and to a legal document inside the document', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'ca' });
        await page.goto('/ca/tools');
        await untilHydrated(page);
        const data = page.waitForResponse((r) => new URL(r.url()).pathname === '/ca/tools/reverse-gpx/__data.json');
        await page.locator('[data-tool-cards] a[href="/ca/tools/reverse-gpx"]').click();
        expect((await data).status()).toBe(200);
        await expect.poll(() => heading(page)).toBe('Invertir un track GPX');
        await page.locator('footer a[href="/ca/legal/cookies"]').click();
        await expect.poll(() => heading(page)).toBe('Galetes i emmagatzematge local');
        expect(await page.locator('main table').first().textContent()).toContain('tramvale-language');
        expect(await page.locator('main nav [aria-current="page"]').textContent()).toBe(
            'Galetes i emmagatzematge local',
        );
        await page.context().close();
    });

    it.each(['/tools/split-kml', '/ca/alternatives/strava-alternative'])('%s gives the error page', async (path) => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'en' });
        const response = await page.goto(path);
        expect(response?.status()).toBe(404);
        await footerReady(page);
        // The static server answers with its not-found page, which the router may turn into the error page.
        const notFound = [en.page_not_found, ca.page_not_found, '404'];
        await expect
            .poll(async () => {
                const shown = ((await page.locator('main').textContent()) ?? '').toLowerCase();
                return notFound.some((text) => shown.includes(text));
            })
            .toBe(true);
        expect(await page.locator('[data-tool-page], [data-comparison-page]').count()).toBe(0);
        await page.context().close();
    });
});
