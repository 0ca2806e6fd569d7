import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { languageCodes } from '../../settings/pages.js';
import { screenshots, useBrowser } from './bed';
import { openPage, saveFullPage } from './browser';

const siteUrl = inject('siteUrl');
const bed = useBrowser();
const site = (file: string) => fileURLToPath(new URL(`../../build${file}`, import.meta.url));
const prefix = (code: string) => (code === 'en' ? '' : `/${code}`);

// The guides this build carries, in English ("toolbar", "toolbar/routing", …).
const english = fileURLToPath(new URL('../../site/help/guides/en/', import.meta.url));
const written = readdirSync(english, { recursive: true, encoding: 'utf8' })
    .filter((file) => file.endsWith('.svelte'))
    .map((file) => file.slice(0, -'.svelte'.length));

async function openHelp(path: string, viewport = { width: 1280, height: 800 }, locale = 'en') {
    const opened = await openPage(bed.browser, { baseURL: siteUrl, viewport, locale, colorScheme: 'light' });
    await opened.page.goto(path);
    await opened.page.locator('[data-help-layout]').waitFor();
    return opened;
}

/** Follows a link inside the page the way SvelteKit's router does, without a full load. */
async function navigateInPage(page: Page, href: string): Promise<void> {
    await page.evaluate((target) => {
        const link = document.createElement('a');
        link.href = target;
        document.body.append(link);
        link.click();
    }, href);
    await page.waitForURL((url) => url.pathname === href);
}

describe('written guide pages', () => {
    it('has at least the guides of the toolbar', () => {
        expect(written).toEqual(expect.arrayContaining(['toolbar', 'toolbar/routing', 'files-and-stats']));
    });

    it.each(languageCodes)('writes every guide in %s', (code) => {
        for (const id of written) {
            const html = readFileSync(site(`${prefix(code)}/help/${id}.html`), 'utf8');
            expect(html, `${code} ${id}`).toContain(`data-guide="${id}"`);
        }
    });

    it('keeps the language prefix in every help link of a Catalan guide', () => {
        const html = readFileSync(site('/ca/help/toolbar/routing.html'), 'utf8');
        // Links of the page; the head's alternates name the other languages on purpose.
        const links = [...html.matchAll(/<a [^>]*href="(\/[^"]*)"/g)]
            .map((m) => m[1])
            .filter((href) => href.includes('/help'));
        expect(links.length).toBeGreaterThan(35);
        expect(links.filter((href) => !href.startsWith('/ca/'))).toEqual([]);
    });

    it('writes no page for addresses outside the guide table', () => {
        for (const file of [
            '/help/nothing.html',
            '/help/toolbar/nothing.html',
            '/xx/help/toolbar.html',
            '/help/secret.html',
        ]) {
            expect(existsSync(site(file)), file).toBe(false);
        }
    });
});

describe('help centre in Chromium', () => {
    it('opens the routing tool in the toolbar guide and closes it when the guide is left', async () => {
        const { page, errors } = await openHelp('/help/toolbar');
        const routing = page.locator('[data-live-toolbar] [data-tool-button="0"]');
        await expect.poll(() => routing.getAttribute('aria-pressed')).toBe('true');
        // The rail is the real one: a click closes the tool, another opens it again.
        await routing.click();
        await expect.poll(() => routing.getAttribute('aria-pressed')).toBe('false');
        await routing.click();
        await expect.poll(() => routing.getAttribute('aria-pressed')).toBe('true');
        await saveFullPage(page, screenshots + 'help-toolbar.png');
        // Going on to the editor without a full load: the tool the guide opened is closed there.
        await navigateInPage(page, '/app');
        await page.locator('[data-page="editor"] header').waitFor();
        await page.locator('[data-tool-rail]').waitFor();
        await page.waitForTimeout(500);
        expect(await page.locator('[data-tool-panel]').count()).toBe(0);
        expect(errors).toEqual([]);
    });

    it('draws the example file in the profile of the statistics guide', async () => {
        const { page, errors } = await openHelp('/help/files-and-stats');
        const widget = page.locator('[data-live-profile]');
        await widget.scrollIntoViewIfNeeded();
        const datasets = () =>
            page.evaluate(() => {
                const canvas = [...document.querySelectorAll('[data-live-profile] canvas')].find(
                    (c) => 'profileChart' in c,
                ) as
                    | (HTMLCanvasElement & {
                          profileChart?: {
                              _chart?: { data: { datasets: { label?: string; data: unknown[]; hidden?: boolean }[] } };
                          };
                      })
                    | undefined;
                return canvas?.profileChart?._chart?.data.datasets.map((d) => d.data.length) ?? [];
            });
        // Elevation, speed and temperature are drawn from the 102 points; no heart rate, cadence or power.
        await expect.poll(datasets).toEqual(expect.arrayContaining([102]));
        expect((await datasets()).filter((n) => n === 102).length).toBeGreaterThanOrEqual(3);
        await expect.poll(() => widget.locator('[data-chip="distance"]').innerText()).toMatch(/\d/);
        await widget.screenshot({ path: screenshots + 'help-profile.png' });
        expect(errors).toEqual([]);
    });

    it.each([
        ['en', '/help', 'desktop', { width: 1280, height: 800 }],
        ['ca', '/ca/help', 'desktop', { width: 1280, height: 800 }],
        ['en', '/help/toolbar/routing', 'phone', { width: 390, height: 844 }],
        ['ca', '/ca/help/toolbar/routing', 'desktop', { width: 1280, height: 800 }],
        ['ca', '/ca/help', 'phone', { width: 390, height: 844 }],
    ])('shows %s %s at %s width', async (lang, path, width, viewport) => {
        const { page, errors } = await openHelp(path, viewport, lang);
        const nav = page.locator('[data-help-nav]');
        expect(await nav.isVisible()).toBe(width === 'desktop');
        if (path.endsWith('/help')) {
            expect(await page.locator('[data-help-index] > div').count()).toBe(10);
        } else {
            await page.locator('[data-guide-previous]').waitFor();
            await page.locator('[data-guide-next]').waitFor();
            expect(await page.locator('[data-routing-panel] [data-routing-minimize]').count()).toBe(0);
        }
        for (const href of await page
            .locator('a[href*="/help"]')
            .evaluateAll((links) => links.map((a) => (a as HTMLAnchorElement).pathname)))
            expect(href.startsWith(lang === 'ca' ? '/ca/help' : '/help'), href).toBe(true);
        await saveFullPage(page, `${screenshots}help-${lang}-${path.split('/').pop()}-${width}.png`);
        expect(errors).toEqual([]);
    });

    it('walks the reading order with the next and previous buttons, keeping the language', async () => {
        const { page } = await openHelp('/ca/help/toolbar');
        await page.locator('[data-guide-next]').click();
        await page.waitForURL((url) => url.pathname === '/ca/help/toolbar/routing');
        await page.locator('[data-guide-next]').click();
        await page.waitForURL((url) => url.pathname === '/ca/help/toolbar/poi');
        await page.locator('[data-guide-previous]').click();
        await page.waitForURL((url) => url.pathname === '/ca/help/toolbar/routing');
        await page.locator('[data-guide-previous]').click();
        await page.waitForURL((url) => url.pathname === '/ca/help/toolbar');
        expect(await page.locator('h1').innerText()).toBe("Barra d'eines");
        expect(await page.title()).toBe("Barra d'eines | Centre d'ajuda | Tramvale");
    });

    it('shows the English guide under a note in a language without guides of its own', async () => {
        const { page } = await openHelp('/de/help/toolbar', undefined, 'de');
        await page.locator('[data-docs-note]').first().waitFor();
        expect(await page.locator('[data-docs-note]').first().innerText()).toContain('Englisch');
        expect(await page.locator('.guide-text').getAttribute('lang')).toBe('en');
        expect(await page.locator('h1').innerText()).toBe('Toolbar');
    });

    it.each(['/help/nothing', '/help/toolbar/nothing', '/es/help/secret'])(
        'shows the error page for %s',
        async (path) => {
            const { page } = await openHelp('/help/toolbar');
            await navigateInPage(page, path);
            await expect.poll(() => page.locator('main').innerText()).toContain('Page not found');
            expect(await page.locator('[data-guide]').count()).toBe(0);
        },
    );
});
