// The client library in real headless Chromium, on a page of another origin, as the document uses it:
// cross-origin requests with their preflights, multipart uploads of browser Blobs, keep-alive analytics.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { SITE, followLink, lastMail, startBackend } from './support.js';

const library = readFileSync(createRequire(import.meta.url).resolve('@supabase/supabase-js/dist/umd/supabase.js'));

/**
 * What the test page holds: the library's UMD build, the client made from it, and the page's storage.
 * @typedef {{ supabase: typeof import('@supabase/supabase-js'), client: import('./support.js').SupabaseClient, localStorage: Record<string, string> }} PageGlobals
 */

/** @type {import('./support.js').LocalBackend} */
let backend;
/** @type {import('node:http').Server} */
let site;
/** @type {import('playwright-core').Browser} */
let browser;
/** @type {import('playwright-core').Page} */
let page;

before(async () => {
    backend = await startBackend();
    site = createServer((req, res) => {
        if (req.url === '/supabase.js') {
            res.writeHead(200, { 'content-type': 'text/javascript' });
            return res.end(library);
        }
        res.writeHead(200, { 'content-type': 'text/html' });
        res.end('<!doctype html><title>cloud</title><script src="/supabase.js"></script>');
    });
    await new Promise((resolve) => site.listen(0, '127.0.0.1', () => resolve(undefined)));
    browser = await chromium.launch({
        executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
    });
    page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${/** @type {import('node:net').AddressInfo} */ (site.address()).port}/`);
    await page.evaluate(
        ([url, key]) => {
            // Functions given to the page run there, so each names the page's globals itself.
            const window = /** @type {PageGlobals} */ (/** @type {unknown} */ (globalThis));
            window.client = window.supabase.createClient(url, key, {
                auth: { persistSession: true, autoRefreshToken: true, detectSessionInUrl: false, flowType: 'pkce' },
            });
        },
        [backend.url, backend.anonKey],
    );
});
after(async () => {
    await browser?.close();
    site?.close();
    await backend?.stop();
});

test('sign-up, confirmation code, projects, route files, signed addresses, procedures and functions', async () => {
    const email = 'browser@example.com';
    const signUp = await page.evaluate(
        ([email, site]) =>
            /** @type {PageGlobals} */ (/** @type {unknown} */ (globalThis)).client.auth
                .signUp({ email, password: 'secret-1', options: { emailRedirectTo: site, data: { full_name: 'B' } } })
                .then((r) => r.error?.message ?? null),
        [email, SITE],
    );
    assert.equal(signUp, null);
    const code = (await followLink(lastMail(backend, email).link)).searchParams.get('code');
    assert.ok(code);
    const result = await page.evaluate(
        async ([code, url, key]) => {
            const { client: c, localStorage } = /** @type {PageGlobals} */ (/** @type {unknown} */ (globalThis));
            /** The data of a library answer; the client is made without table types, so rows are untyped. */
            const must = (/** @type {{ data?: any, error: { message: string } | null }} */ answer) => {
                if (answer.error) throw new Error(answer.error.message);
                return answer.data;
            };
            const signed = must(await c.auth.exchangeCodeForSession(code));
            const stored = Object.keys(localStorage).find((k) => k.startsWith('sb-') && k.endsWith('-auth-token'));
            const project = must(await c.from('projects').insert({ name: 'From the browser' }).select().single());
            const routeId = crypto.randomUUID();
            const path = `${project.id}/${routeId}.gpx`;
            const file = new Blob(['<gpx version="1.1"/>'], { type: 'application/gpx+xml' });
            must(await c.storage.from('gpx').upload(path, file, { contentType: 'application/gpx+xml', upsert: true }));
            must(await c.from('routes').insert({ id: routeId, project_id: project.id, name: 'R', gpx_path: path }));
            /** @type {{ name: string, project_members: { role: string }[] }[]} */
            const listed = must(
                await c
                    .from('projects')
                    .select(
                        'id, name, description, is_template, created_by, updated_at, project_members(user_id, role)',
                    )
                    .order('updated_at', { ascending: false }),
            );
            const downloaded = await must(await c.storage.from('gpx').download(path)).text();
            const docPath = `${project.id}/${crypto.randomUUID()}-photo.png`;
            must(
                await c.storage
                    .from('documents')
                    .upload(docPath, new Blob([new Uint8Array([137, 80, 78, 71])], { type: 'image/png' })),
            );
            const [signedUrl] = must(await c.storage.from('documents').createSignedUrls([docPath], 3600));
            const picture = await fetch(signedUrl.signedUrl);
            const accepted = must(await c.rpc('accept_invitations'));
            const warnings = must(
                await c.functions.invoke('weather-warnings', { body: { bbox: [0, 40, 1, 41], lang: 'es' } }),
            );
            const events = await fetch(`${url}/rest/v1/analytics_events`, {
                method: 'POST',
                headers: { apikey: key, 'Content-Type': 'application/json', Prefer: 'return=minimal' },
                body: JSON.stringify([
                    {
                        visitor_id: 'v',
                        session_id: 's',
                        path: '/app',
                        lang: 'en',
                        platform: 'windows',
                        device: 'desktop',
                        timezone: null,
                        signed_in: true,
                        name: 'page_view',
                        props: {},
                        referrer: null,
                    },
                ]),
                keepalive: true,
            });
            must(await c.auth.signOut());
            return {
                user: signed.user.email,
                stored: Boolean(stored),
                listed: listed.map((p) => [p.name, p.project_members.map((m) => m.role)]),
                downloaded,
                picture: [picture.status, picture.headers.get('content-type')],
                accepted,
                warnings,
                events: events.status,
                afterSignOut: Object.keys(localStorage).some((k) => k.endsWith('-auth-token')),
            };
        },
        [code, backend.url, backend.anonKey],
    );
    assert.deepEqual(result, {
        user: 'browser@example.com',
        stored: true,
        listed: [['From the browser', ['owner']]],
        downloaded: '<gpx version="1.1"/>',
        picture: [200, 'image/png'],
        accepted: 0,
        warnings: { warnings: [] },
        events: 201,
        afterSignOut: false,
    });
});
