import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { chooseSiteLanguage, openPage, untilHydrated } from './browser';
import { siteMessages } from '../../shell/product/messages';
import { landingText } from '../../site/landing/messages';

type Catalogue = { metadata: Record<string, string>; page_not_found: string; menu: Record<string, string> };
const catalogue = (code: string): Catalogue =>
    JSON.parse(readFileSync(fileURLToPath(new URL(`../../locales/${code}.json`, import.meta.url)), 'utf8'));
const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);
const titleOf = (code: string, section: string) =>
    `${capitalised(catalogue(code).metadata[`${section}_title`])} | Tramvale`;

const siteUrl = inject('siteUrl');
const desktopUrl = inject('desktopUrl');
const bed = useBrowser();

const path = (page: Page) => new URL(page.url()).pathname;
const heading = (page: Page) => page.locator('main h1').first().textContent();

describe.each([
    ['en', ''],
    ['es', '/es'],
])('pages in %s', (code, prefix) => {
    it('the editor shows its title and no site chrome', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: code });
        await page.goto(`${prefix}/app`);
        await expect.poll(() => page.title()).toBe(titleOf(code, 'app'));
        expect(await heading(page)).toBe(catalogue(code).metadata.app_title);
        expect(await page.evaluate(() => document.documentElement.lang)).toBe(code);
        expect(await page.locator('nav').count()).toBe(0);
        expect(await page.locator('footer').count()).toBe(0);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('the home page shows its title inside the site chrome', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: code });
        await page.goto(prefix || '/');
        await expect.poll(() => page.title()).toBe(titleOf(code, 'home'));
        expect(await heading(page)).toContain(landingText('hero.title', code));
        expect(await page.locator('nav').count()).toBe(1);
        expect(await page.locator('footer').count()).toBe(1);
        expect(await page.locator('footer select').inputValue()).toBe(code);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('moving to the help index inside the document reads its page data', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: code });
        await page.goto(prefix || '/');
        await expect.poll(() => page.title()).toBe(titleOf(code, 'home'));
        await untilHydrated(page);
        const data = page.waitForResponse(
            (response) => new URL(response.url()).pathname === `${prefix}/help/__data.json`,
        );
        await page.locator('nav a', { hasText: siteMessages[code as 'en' | 'es']!.help }).click();
        expect((await data).status()).toBe(200);
        await expect.poll(() => page.title()).toBe(titleOf(code, 'help'));
        expect(path(page)).toBe(`${prefix}/help`);
        await page.context().close();
    });
});

describe('first visit', () => {
    it('redirects the editor to the browser language when no choice is stored', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'ca-ES' });
        await page.goto('/app?file=a.gpx');
        await expect.poll(() => path(page)).toBe('/ca/app');
        expect(new URL(page.url()).search).toBe('?file=a.gpx');
        await expect.poll(() => page.title()).toBe(titleOf('ca', 'app'));
        await page.context().close();
    });

    it('goes to the language the user chose before, whatever the browser language', async () => {
        const storage = { 'tramvale-language': '{"lang":"ca","at":1700000000000}' };
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'es-ES', storage });
        await page.goto('/app');
        await expect.poll(() => path(page)).toBe('/ca/app');
        await expect.poll(() => page.title()).toBe(titleOf('ca', 'app'));
        await page.context().close();
    });

    it.each([
        ['a stored choice of English', 'ca-ES', { 'tramvale-language': '{"lang":"en","at":1700000000000}' }],
        ['a stored choice in the older form', 'es', { 'tramvale-language': 'en' }],
        ['a browser language that is not selectable', 'ja', undefined],
    ])('stays where it is with %s', async (_case, locale, storage) => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale, storage });
        await page.goto('/app');
        await expect.poll(() => page.title()).toBe(titleOf('en', 'app'));
        expect(path(page)).toBe('/app');
        await page.context().close();
    });

    it('keeps a language the user chose over the browser language, also after a reload', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'es-ES' });
        await page.goto('/');
        await expect.poll(() => path(page)).toBe('/es');
        await expect.poll(() => page.title()).toBe(titleOf('es', 'home'));
        await chooseSiteLanguage(page, 'en', '/');
        await expect.poll(() => page.title()).toBe(titleOf('en', 'home'));
        expect(JSON.parse((await page.evaluate(() => localStorage.getItem('tramvale-language')))!).lang).toBe('en');
        await page.reload();
        await expect.poll(() => page.title()).toBe(titleOf('en', 'home'));
        expect(path(page)).toBe('/');
        await page.context().close();
    });
});

describe('addresses', () => {
    it('an unknown language ends on the not-found page, opened directly or inside the document', async () => {
        const notFound = catalogue('en').page_not_found.toLowerCase();
        const mainText = async (page: Page) => ((await page.locator('main').textContent()) ?? '').toLowerCase();
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'en' });
        const response = await page.goto('/xx/help');
        expect(response?.status()).toBe(404);
        await expect.poll(() => mainText(page)).toContain(notFound);

        await page.goto('/');
        await expect.poll(() => page.title()).toBe(titleOf('en', 'home'));
        await page.evaluate(() => {
            const link = document.createElement('a');
            link.href = '/xx/help';
            link.textContent = 'away';
            // Outside the document's own markup, so hydration leaves it in place.
            document.body.append(link);
        });
        await page.locator('a', { hasText: 'away' }).click();
        await expect.poll(() => path(page)).toBe('/xx/help');
        await expect.poll(() => mainText(page)).toContain(notFound);
        await page.context().close();
    });

    it('the desktop copy answers a missing route with its fallback page and the error page', async () => {
        const { page } = await openPage(bed.browser, { baseURL: desktopUrl, locale: 'en' });
        const response = await page.goto('/no/such/page');
        expect(response?.status()).toBe(404);
        await expect.poll(() => page.locator('main').textContent()).toContain(catalogue('en').page_not_found);
        expect(await page.locator('nav').count()).toBe(1);
        await page.goto('/app');
        await expect.poll(() => page.title()).toBe(titleOf('en', 'app'));
        await page.context().close();
    });
});

describe('colour modes', () => {
    const background = (page: Page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const isDark = (page: Page) => page.evaluate(() => document.documentElement.classList.contains('dark'));

    it('follows the system and a stored choice, and the dark set of colours applies', async () => {
        const light = await openPage(bed.browser, { baseURL: siteUrl, locale: 'en', colorScheme: 'light' });
        await light.page.goto('/');
        await expect.poll(() => light.page.title()).toBe(titleOf('en', 'home'));
        expect(await isDark(light.page)).toBe(false);

        const dark = await openPage(bed.browser, { baseURL: siteUrl, locale: 'en', colorScheme: 'dark' });
        await dark.page.goto('/');
        await expect.poll(() => isDark(dark.page)).toBe(true);
        expect(await background(dark.page)).not.toBe(await background(light.page));

        const chosen = await openPage(bed.browser, {
            baseURL: siteUrl,
            locale: 'es',
            colorScheme: 'light',
            storage: { 'mode-watcher-mode': 'dark' },
        });
        await chosen.page.goto('/es/app');
        await expect.poll(() => chosen.page.title()).toBe(titleOf('es', 'app'));
        expect(await isDark(chosen.page)).toBe(true);
        expect(await background(chosen.page)).toBe(await background(dark.page));

        await light.page.screenshot({ path: `${screenshots}home-en-light.png` });
        await chosen.page.screenshot({ path: `${screenshots}editor-es-dark.png` });
        for (const { page } of [light, dark, chosen]) await page.context().close();
    });
});
