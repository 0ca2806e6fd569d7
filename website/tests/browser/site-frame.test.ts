import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { chooseSiteLanguage, openPage, saveFullPage } from './browser';
import { siteMessages, type SiteMessage } from '../../shell/product/messages';
import { languages } from '../../shell/languages';

const siteUrl = inject('siteUrl');
const bed = useBrowser();

const text = (lang: 'en' | 'ca' | 'es', key: SiteMessage) => siteMessages[lang]![key]!;
const isDark = (page: Page) => page.evaluate(() => document.documentElement.classList.contains('dark'));
const ready = (page: Page) => page.locator('footer select').waitFor();
const toggleIcon = (page: Page) => page.locator('nav [data-mode-toggle] svg').getAttribute('class');

describe('site frame', () => {
    it('in English and light mode: navigation, footer and a colour-mode switch', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'en', colorScheme: 'light' });
        await page.goto('/');
        await ready(page);
        const nav = page.locator('nav');
        for (const key of ['tools', 'projects', 'android', 'windows', 'help'] as const) {
            await expect.poll(() => nav.getByRole('link', { name: text('en', key), exact: true }).count()).toBe(1);
        }
        expect(await nav.getByRole('link', { name: text('en', 'open') }).getAttribute('href')).toBe('/app');
        expect(
            await nav.getByRole('link', { name: text('en', 'open') }).getAttribute('data-sveltekit-reload'),
        ).not.toBeNull();
        expect(await page.locator('nav [aria-current="page"]').count()).toBe(0);
        // The footer stays dark in light mode.
        expect(await page.locator('footer').evaluate((el) => getComputedStyle(el).backgroundColor)).toBe(
            'rgb(15, 42, 51)',
        );
        expect(await page.locator('footer h2').allTextContents()).toEqual(
            (['product', 'guides', 'contact'] as const).map((key) => text('en', key)),
        );
        expect(
            await page
                .locator('footer')
                .getByRole('link', { name: text('en', 'merge_gpx') })
                .getAttribute('href'),
        ).toBe('/tools/merge-gpx-files');
        // Every link that opens a new tab keeps the opener and the referrer away from the other site.
        for (const rel of await page
            .locator('a[target="_blank"]')
            .evaluateAll((links) => links.map((l) => l.getAttribute('rel')))) {
            expect(rel).toBe('noopener noreferrer');
        }

        expect(await isDark(page)).toBe(false);
        expect(await toggleIcon(page)).toContain('sun');
        await saveFullPage(page, `${screenshots}site-frame-en-light.png`);
        await page.locator('nav [data-mode-toggle]').click();
        await expect.poll(() => isDark(page)).toBe(true);
        expect(await toggleIcon(page)).toContain('moon');
        expect(await page.evaluate(() => localStorage.getItem('mode-watcher-mode'))).toBe('dark');
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('in Catalan and dark mode: the windows link is active and every link stays in Catalan', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'ca', colorScheme: 'dark' });
        await page.goto('/ca/windows');
        await ready(page);
        expect(await isDark(page)).toBe(true);
        expect(await toggleIcon(page)).toContain('moon');
        const active = page.locator('nav [aria-current="page"]');
        expect(await active.textContent()).toContain(text('ca', 'windows'));
        const hrefs = await page
            .locator('nav a[href^="/"], footer a[href^="/"]')
            .evaluateAll((links) => links.map((l) => l.getAttribute('href')!));
        expect(hrefs.length).toBeGreaterThan(10);
        // The licence list is one text file for every language; every page link keeps the language.
        const pageLinks = hrefs.filter((href) => !/\.[a-z]+$/.test(href));
        expect(pageLinks.length).toBe(hrefs.length - 1);
        for (const href of pageLinks) expect(href).toMatch(/^\/ca(\/|#|$)/);
        expect(await page.locator('footer h2').first().textContent()).toBe(text('ca', 'product'));
        expect(await page.locator('footer select').inputValue()).toBe('ca');
        await saveFullPage(page, `${screenshots}site-frame-ca-dark.png`);

        // A click on the toggle replaces the system's dark mode with an explicit light one.
        await page.locator('nav [data-mode-toggle]').click();
        await expect.poll(() => isDark(page)).toBe(false);
        expect(await page.evaluate(() => localStorage.getItem('mode-watcher-mode'))).toBe('light');
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('marks the help link active on the help index', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'en' });
        await page.goto('/help');
        await ready(page);
        expect(await page.locator('nav [aria-current="page"]').textContent()).toContain(text('en', 'help'));
        await page.context().close();
    });

    it('a language chosen on the not-found page opens that language home page and is stored', async () => {
        const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'en' });
        await page.goto('/404');
        await ready(page);
        const before = Date.now();
        await chooseSiteLanguage(page, 'es', '/es');
        const stored = JSON.parse((await page.evaluate(() => localStorage.getItem('tramvale-language')))!);
        expect(stored.lang).toBe('es');
        expect(stored.at).toBeGreaterThanOrEqual(before);
        expect(await page.locator('footer select option').allTextContents()).toEqual(Object.values(languages));
        await page.context().close();
    });
});

describe('install prompt', () => {
    it.each([
        ['the site navigation', '/', 'footer select'],
        ['the editor menu bar', '/app', '[data-page="editor"] header'],
    ])(
        'in %s, shows the button once the browser offers its prompt, and hides it after the answer',
        async (_, path, shown) => {
            const { page } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'en' });
            await page.goto(path);
            await page.locator(shown).waitFor();
            const button = page.getByRole('button', { name: text('en', 'install_long') });
            expect(await button.count()).toBe(0);
            const prevented = await page.evaluate(() => {
                const event = Object.assign(new Event('beforeinstallprompt', { cancelable: true }), {
                    prompt: async () => {
                        (window as unknown as { prompted: number }).prompted = 1;
                    },
                    userChoice: Promise.resolve({ outcome: 'accepted' }),
                });
                window.dispatchEvent(event);
                return event.defaultPrevented;
            });
            expect(prevented).toBe(true);
            await button.click();
            await expect.poll(() => page.evaluate(() => (window as unknown as { prompted?: number }).prompted)).toBe(1);
            await expect.poll(() => button.count()).toBe(0);
            await page.context().close();
        },
    );

    it('on iOS explains how to add the app to the home screen', async () => {
        const { page } = await openPage(bed.browser, {
            baseURL: siteUrl,
            locale: 'es',
            userAgent:
                'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
            viewport: { width: 390, height: 844 },
        });
        await page.goto('/es');
        await ready(page);
        await page.getByRole('button', { name: text('es', 'install_long') }).click();
        const dialog = page.getByRole('dialog');
        await expect.poll(() => dialog.textContent()).toContain(text('es', 'install_ios_step1'));
        expect(await dialog.textContent()).toContain(text('es', 'install_ios_step2'));
        await page.screenshot({ path: `${screenshots}install-ios-es.png` });
        await page.context().close();
    });
});

describe('manifests', () => {
    it.each([
        ['en', '/app'],
        ['ca', '/ca/app'],
        ['pt-BR', '/pt-BR/app'],
    ])('%s starts the editor at %s and its icons exist', async (code, start) => {
        const manifest = await (await fetch(new URL(`/${code}.manifest.webmanifest`, siteUrl))).json();
        expect(manifest).toMatchObject({ start_url: start, scope: start, lang: code, display: 'standalone' });
        expect(manifest.description.length).toBeGreaterThan(20);
        for (const icon of manifest.icons) {
            expect((await fetch(new URL(icon.src, siteUrl))).status).toBe(200);
        }
    });
});
