import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openPage } from '../../tests/browser/browser';
import { lastMail, type LocalBackend } from '../test/local-backend';
import { startCloudBed, type CloudBed } from './bed-build';

let bed: CloudBed;
let pageUrl: string;
let backend: LocalBackend;
let browser: Browser;

interface BedState {
    ready: boolean;
    email: string | null;
}
type Bed = { bed: { sendMagicLink(email: string): Promise<string | null>; state(): BedState } };
const state = (page: Page) => page.evaluate(() => (window as unknown as Bed).bed.state());

beforeAll(async () => {
    bed = await startCloudBed('pkce', ['index']);
    ({ pageUrl, backend, browser } = bed);
});
afterAll(async () => {
    await bed?.close();
});

describe('a sign-in that returns to the page', () => {
    it('exchanges the returning code with the verifier this browser kept, once, and takes it out of the address', async () => {
        const { page, errors } = await openPage(browser, { baseURL: pageUrl });
        await page.goto(pageUrl);
        await expect.poll(() => state(page)).toEqual({ ready: true, email: null });
        const exchanges: string[] = [];
        page.on('request', (request) => {
            if (request.url().includes('/auth/v1/token?grant_type=pkce')) exchanges.push(request.url());
        });

        expect(
            await page.evaluate((email) => (window as unknown as Bed).bed.sendMagicLink(email), 'pkce@example.org'),
        ).toBeNull();
        const link = lastMail(backend, 'pkce@example.org').link;
        expect(new URL(link).searchParams.get('redirect_to')).toBe(pageUrl);
        await page.goto(link);

        await expect.poll(() => state(page)).toEqual({ ready: true, email: 'pkce@example.org' });
        expect(new URL(page.url()).search).toBe('');
        expect(exchanges).toHaveLength(1);

        // Back on the page later: the session is kept, and a stale code in the address asks nothing.
        await page.goto(`${pageUrl}?code=stale`);
        await expect.poll(() => state(page)).toEqual({ ready: true, email: 'pkce@example.org' });
        expect(exchanges).toHaveLength(1);
        expect(errors).toEqual([]);
    });

    it('leaves the publishing return and codes without a verifier of this browser alone', async () => {
        const { page } = await openPage(browser, { baseURL: pageUrl });
        await page.goto(`${pageUrl}?code=abc&state=tramvale-strava`);
        await expect.poll(() => state(page)).toEqual({ ready: true, email: null });
        expect(new URL(page.url()).searchParams.get('code')).toBe('abc');

        // A link opened in a browser that did not begin the sign-in: nothing to exchange it with.
        const other = await openPage(browser, { baseURL: pageUrl });
        await other.page.goto(pageUrl);
        await other.page.evaluate(() => (window as unknown as Bed).bed.sendMagicLink('elsewhere@example.org'));
        const { page: third } = await openPage(browser, { baseURL: pageUrl });
        await third.goto(lastMail(backend, 'elsewhere@example.org').link);
        await expect.poll(() => state(third)).toEqual({ ready: true, email: null });
        expect(new URL(third.url()).searchParams.get('code')).toBeTruthy();
    });

    /** A page that began an e-mailed sign-in, and the link that brings it back with its code. */
    async function returnLink(email: string) {
        const { page, errors } = await openPage(browser, { baseURL: pageUrl });
        await page.goto(pageUrl);
        await expect.poll(() => state(page)).toEqual({ ready: true, email: null });
        expect(await page.evaluate((e) => (window as unknown as Bed).bed.sendMagicLink(e), email)).toBeNull();
        return { page, errors, link: lastMail(backend, email).link };
    }

    it('exchanges a returning code that lost the connection on its way once the browser is back online', async () => {
        const { page, errors, link } = await returnLink('reconnect@example.org');
        let exchanges = 0;
        await page.route('**/auth/v1/token?grant_type=pkce', async (route) => {
            if (++exchanges > 1) return route.fallback();
            await page.context().setOffline(true);
            await route.abort('internetdisconnected');
        });
        await page.goto(link);
        await expect.poll(() => exchanges).toBe(1);
        expect(await state(page)).toEqual({ ready: true, email: null });

        await page.context().setOffline(false);
        await expect.poll(() => state(page)).toEqual({ ready: true, email: 'reconnect@example.org' });
        expect(exchanges).toBe(2);
        expect(errors).toEqual([]);
    });

    it('tells the user to start the sign-in again when the backend refuses the code', async () => {
        const { page, link } = await returnLink('refused-code@example.org');
        const told: string[] = [];
        page.on('console', (message) => told.push(message.text()));
        await page.route('**/auth/v1/token?grant_type=pkce', (route) =>
            route.fulfill({
                status: 400,
                contentType: 'application/json',
                body: JSON.stringify({ error: 'invalid_grant', error_description: 'invalid flow state' }),
            }),
        );
        await page.goto(link);
        await expect.poll(() => told).toContain('The sign-in could not be finished. Please start it again.');
        expect(await state(page)).toEqual({ ready: true, email: null });
    });
});
