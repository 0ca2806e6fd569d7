import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage, saveFullPage } from './browser';
import { guideIds, type GuideLanguage } from '../../site/help/guide-tree';
import { isLanguage } from '../../shell/languages';

const siteUrl = inject('siteUrl');
const bed = useBrowser();

const prefixes: Record<GuideLanguage, string> = { en: '', ca: '/ca', es: '/es' };

/** The language an address of the site is in: its first segment when that is a language, else English. */
const languageOf = (pathname: string) => {
    const first = pathname.split('/')[1] ?? '';
    return isLanguage(first) ? first : 'en';
};

describe.each(Object.entries(prefixes) as [GuideLanguage, string][])('guides in %s', (lang, prefix) => {
    // Every guide of a language as the site serves it, read from its page without running it (the click
    // test below follows links in the running page).
    it('each guide is written, and every link in its text leads to a page of the same language', async () => {
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: lang });
        const checked = new Map<string, number>();
        for (const id of guideIds) {
            const answer = await page.request.get(`${prefix}/help/${id}`);
            expect(answer.status(), id).toBe(200);
            const html = await answer.text();
            const article = html.slice(html.indexOf(`data-guide="${id}"`));
            const text = article.slice(article.indexOf('guide-text'), article.indexOf('</article>'));
            expect(text, id).toContain('<p');
            const links = [...text.matchAll(/<a [^>]*href="([^"]*)"/g)].map((match) => new URL(match[1], answer.url()));
            for (const url of links) {
                if (url.origin !== new URL(siteUrl).origin) continue;
                expect(languageOf(url.pathname), `${url} on ${id}`).toBe(lang);
                expect(url.pathname.startsWith(`${prefix}/help/`), `${url} on ${id}`).toBe(true);
                if (!checked.has(url.pathname)) checked.set(url.pathname, (await page.request.get(url.href)).status());
                expect(checked.get(url.pathname), `${url} on ${id}`).toBe(200);
            }
        }
        expect(checked.size).toBeGreaterThan(10);
        expect(errors).toEqual([]);
        await page.context().close();
    });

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
    await saveFullPage(page, `${screenshots}guides-integration-ca.png`);
    expect(errors).toEqual([]);
    await page.context().close();
});
