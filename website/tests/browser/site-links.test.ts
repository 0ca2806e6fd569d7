// Every link of the built site and help centre, followed on the served site; and an address of a legal
// document that was not written ahead, in Chromium.
import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, inject, it } from 'vitest';
import { useBrowser } from './bed';
import { openPage, untilHydrated } from './browser';

const siteUrl = inject('siteUrl');
const bed = useBrowser();
const root = fileURLToPath(new URL('../../build/', import.meta.url));

/** The address of every page written ahead of time. */
function writtenPages(): string[] {
    return (readdirSync(root, { recursive: true }) as string[])
        .filter((file) => file.endsWith('.html') && !['fallback.html', '404.html'].includes(file))
        .map((file) => (file === 'index.html' ? '/' : `/${file.replace(/\.html$/, '')}`));
}

const decode = (text: string) =>
    text.replace(/&(amp|quot|#39);/g, (_, name: string) => ({ amp: '&', quot: '"', '#39': "'" })[name]!);

/** The site addresses a page's links lead to, without their fragment. */
function linksOf(html: string, page: URL): string[] {
    const links: string[] = [];
    for (const [, href] of html.matchAll(/<a\b[^>]*?\shref="([^"]*)"/g)) {
        const url = new URL(decode(href), page);
        if (url.origin !== page.origin) continue;
        url.hash = '';
        links.push(url.href);
    }
    return links;
}

describe('site links', () => {
    it('every link of every page leads to a page of the site', async () => {
        const pages = writtenPages();
        expect(pages.length).toBeGreaterThan(500);
        const linkedFrom = new Map<string, string>();
        for (const path of pages) {
            const url = new URL(path, siteUrl);
            const response = await fetch(url);
            expect(response.status, path).toBe(200);
            for (const link of linksOf(await response.text(), url)) {
                if (!linkedFrom.has(link)) linkedFrom.set(link, path);
            }
        }
        // The Windows installer is served by the website, not built here.
        const followed = [...linkedFrom].filter(([link]) => !new URL(link).pathname.startsWith('/downloads/'));
        expect(followed.length).toBeGreaterThan(500);
        const broken: string[] = [];
        for (const [link, from] of followed) {
            const response = await fetch(link, { method: 'HEAD' });
            if (response.status !== 200) broken.push(`${link} (from ${from}): ${response.status}`);
        }
        expect(broken).toEqual([]);
    });

    it('the footer names the licences of the libraries the pages carry', async () => {
        const home = await (await fetch(siteUrl)).text();
        const [, href] = /<a\b[^>]*href="([^"]*)"[^>]*>Open-source licences<\/a>/.exec(home) ?? [];
        expect(href).toBeDefined();
        const notice = await fetch(new URL(href, siteUrl));
        expect(notice.headers.get('content-type')).toMatch(/^text\/plain/);
        const text = await notice.text();
        for (const library of ['maplibre-gl', 'svelte', 'dexie', 'immer', 'jszip', 'chart.js']) {
            expect(text).toMatch(new RegExp(`^${library} \\d+\\.\\d+\\.\\d+\\n\\nLicence: `, 'm'));
        }
    });

    /** The heading of a page as it was written ahead of time. */
    const writtenHeading = async (path: string) =>
        decode(/<h1[^>]*>([^<]*)<\/h1>/.exec(await (await fetch(new URL(path, siteUrl))).text())![1]);

    it('an unknown legal document shows the privacy policy in the frame of the address', async () => {
        const answer = await fetch(new URL('/de/legal/imprint', siteUrl));
        expect(answer.status).toBe(200);
        const privacy = await writtenHeading('/de/legal/privacy');
        const cookies = await writtenHeading('/de/legal/cookies');
        const { page, errors } = await openPage(bed.browser, { baseURL: siteUrl, locale: 'de' });
        await page.goto('/de/legal/imprint');
        await untilHydrated(page);
        expect(await page.locator('main h1').first().textContent()).toBe(privacy);
        expect(new URL(page.url()).pathname).toBe('/de/legal/imprint');
        expect(await page.locator('html').getAttribute('lang')).toBe('de');
        // A move inside the document to another unknown document reads the same way.
        await page.evaluate(() => {
            const link = document.createElement('a');
            link.href = '/de/legal/terms';
            link.textContent = 'terms';
            document.body.append(link);
            link.click();
        });
        await expect.poll(() => new URL(page.url()).pathname).toBe('/de/legal/terms');
        expect(await page.locator('main h1').first().textContent()).toBe(privacy);
        await page.locator(`footer a[href="/de/legal/cookies"]`).click();
        await expect.poll(() => page.locator('main h1').first().textContent()).toBe(cookies);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
