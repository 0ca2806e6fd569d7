import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
// The real local backend, whose usage table the page writes to.
import { startBackend } from '../../../backend/test/support.js';
import { withBackendSettings } from './backend-build';
import { useBrowser } from './bed';
import { openPage } from './browser';

// Usage counting as a visitor who moves on at once causes it: whole-page changes, each page left right away.
const bed = useBrowser();

let backend: Awaited<ReturnType<typeof startBackend>>;
let site: Server;
let siteOrigin = '';

/**
 * The built site as a build for this backend serves it (its address and key in the build settings). A
 * server of its own rather than the browser's request interception, which would hold back the requests a
 * page sends as it goes away.
 */
function serveWithBackend(builtSite: string): Server {
    const relay = async (request: IncomingMessage, response: ServerResponse) => {
        const reply = await fetch(builtSite + request.url, { redirect: 'manual' });
        const headers: Record<string, string> = {};
        reply.headers.forEach((value, name) => {
            if (!['content-length', 'content-encoding', 'transfer-encoding'].includes(name)) headers[name] = value;
        });
        const body = Buffer.from(await reply.arrayBuffer());
        response.writeHead(reply.status, headers);
        if (!/^\/_app\/.*\.js$/.test(request.url ?? '')) return response.end(body);
        response.end(withBackendSettings(body.toString('utf8'), backend));
    };
    return createServer((request, response) => void relay(request, response));
}

beforeAll(async () => {
    backend = await startBackend();
    site = serveWithBackend(inject('siteUrl'));
    await new Promise<void>((resolve) => site.listen(0, '127.0.0.1', resolve));
    siteOrigin = `http://127.0.0.1:${(site.address() as AddressInfo).port}`;
});
afterAll(async () => {
    site?.close();
    await backend?.stop();
});

async function openSite(): Promise<Page> {
    const { page } = await openPage(bed.browser, { baseURL: siteOrigin, viewport: { width: 1280, height: 800 } });
    // Tells when the page has recorded an event (each one writes the visit's time).
    await page.addInitScript(() => {
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key: string, value: string) {
            if (key === 'tramvale-sat') (window as unknown as { recorded: boolean }).recorded = true;
            return setItem.call(this, key, value);
        };
    });
    return page;
}

const recordedViews = async (visitor: string) =>
    (
        await backend.query(
            `select path from public.analytics_events where visitor_id = $1 and name = 'page_view' order by id`,
            [visitor],
        )
    ).rows.map((row: { path: string }) => row.path);

describe('page views', () => {
    it('are all sent when each page is left as soon as it has counted its view', async () => {
        const paths = ['/', '/help', '/ca', '/es/help', '/android', '/windows', '/fr', '/'];
        const page = await openSite();
        for (const path of paths) {
            await page.goto(path, { waitUntil: 'commit' });
            await page.waitForFunction(() => (window as unknown as { recorded?: boolean }).recorded === true);
        }
        // The last page is left too, for a blank page of another site.
        const visitor = await page.evaluate(() => localStorage.getItem('tramvale-vid'));
        await page.goto('about:blank');
        expect(visitor).toMatch(/^[0-9a-f]{32}$/);
        await expect.poll(() => recordedViews(visitor!)).toHaveLength(paths.length);
        expect(await recordedViews(visitor!)).toEqual(paths);
        await page.context().close();
    });
});
