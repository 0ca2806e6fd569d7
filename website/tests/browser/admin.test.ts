import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStaticServer } from '../../serve/static-server.js';
import { buildDashboardPage } from '../../site/admin/browser/build';
import { googleCode, newClient, startBackend, type LocalBackend as Backend } from '../../cloud/test/local-backend';
import { screenshots, useBrowser } from './bed';
import { openPage, saveFullPage } from './browser';

// The analytics dashboard over the real local backend, with events seeded there; its page is built for
// that backend (address, key and administrator are build settings).
const bed = useBrowser();

const ADMIN = 'admin@tramvale.test';
const HOSTILE_PATH = '/<img src=x onerror="window.__hacked=1">';
const DAY = 86_400_000;

let backend: Backend;
let site: { url: string; close(): Promise<void> };

async function seed(): Promise<void> {
    const now = Date.now();
    const rows: [number, string, string, string, string, string, object, string | null][] = [];
    const tools = ['routing', 'weather', 'routing', 'teleport', 'scissors'];
    for (let visit = 0; visit < 12; visit++) {
        const session = `s${visit}`;
        const ago = (visit % 6) * DAY + visit * 3_600_000;
        const device = ['desktop', 'mobile', 'tablet'][visit % 3];
        rows.push([ago, session, 'page_view', '/', device, 'web', {}, visit % 4 === 0 ? 'google.com' : null]);
        rows.push([ago - 1000, session, 'page_view', '/app', device, 'web', {}, null]);
        rows.push([ago - 2000, session, 'tool.open', '/app', device, 'web', { tool: tools[visit % 5] }, null]);
        if (visit % 2 === 0) rows.push([ago - 3000, session, 'file.load', '/app', device, 'web', { count: 2 }, null]);
        if (visit % 3 === 0)
            rows.push([ago - 4000, session, 'share.target', '/app', device, 'web', { target: 'whatsapp' }, null]);
    }
    rows.push([5000, 'evil', 'page_view', HOSTILE_PATH, '', 'web', { note: '<b>bold</b>' }, '<script>x</script>']);
    for (const [ago, session, name, path, device, platform, props, referrer] of rows) {
        await backend.query(
            `insert into public.analytics_events
                (created_at, visitor_id, session_id, path, lang, platform, device, name, props, referrer, timezone)
             values ($1, $2, $3, $4, 'ca', $5, $6, $7, $8, $9, 'Europe/Madrid')`,
            [new Date(now - ago).toISOString(), `v-${session}`, session, path, platform, device, name, props, referrer],
        );
    }
}

/** The administrator's account exists, signed in with Google once, and the backend lets it read. */
async function createAdmin(): Promise<void> {
    const client = newClient(backend);
    const back = await googleCode(backend, client, ADMIN);
    await client.auth.exchangeCodeForSession(back.searchParams.get('code')!);
    await setAdmin(true);
}

const setAdmin = (on: boolean) =>
    backend.query(
        `update auth.users set raw_app_meta_data = raw_app_meta_data || jsonb_build_object('analytics_admin', $2::boolean)
         where email = $1`,
        [ADMIN, on],
    );

beforeAll(async () => {
    const root = fileURLToPath(new URL('../../build-admin-tests/', import.meta.url));
    mkdirSync(root, { recursive: true });
    site = await startStaticServer({ root });
    backend = await startBackend({ siteUrl: `${site.url}/` });
    await seed();
    await createAdmin();
    await buildDashboardPage({ backendUrl: backend.url, anonKey: backend.anonKey, adminEmail: ADMIN });
}, 240_000);

afterAll(async () => {
    await site?.close();
    await backend?.stop();
});

/** Signs in on the backend's stand-in Google page, as a user would. */
async function signInWithGoogle(page: Page, email: string): Promise<void> {
    await page.getByRole('button', { name: 'Continua amb Google' }).click();
    await page.locator('input[name="email"]').fill(email);
    await page.getByRole('button', { name: 'Continue' }).click();
}

/** How many of the charts have drawn something. */
const drawnCharts = (page: Page) =>
    page.evaluate(
        () =>
            [...document.querySelectorAll<HTMLCanvasElement>('canvas[data-chart]')].filter((canvas) => {
                const { data } = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height);
                for (let k = 3; k < data.length; k += 4) if (data[k] !== 0) return true;
                return false;
            }).length,
    );

describe('the dashboard', () => {
    it('signs the administrator in with Google and draws the seeded events', async () => {
        const { page, errors } = await openPage(bed.browser, {
            baseURL: site.url,
            viewport: { width: 1400, height: 1000 },
        });
        await page.goto('/');
        await page.locator('[data-admin-state="signed-out"]').waitFor();
        await page.screenshot({ path: `${screenshots}admin-signed-out.png` });
        await signInWithGoogle(page, ADMIN);
        await page.locator('[data-admin-state="dashboard"]').waitFor();
        await expect.poll(() => drawnCharts(page)).toBe(9);
        expect(await page.locator('[data-tile="Visitants"]').textContent()).toContain('13');
        expect(await page.locator('[data-tile="Visites"]').textContent()).toContain('13');
        expect(await page.locator('[aria-pressed="true"]').textContent()).toBe('30 dies');
        const pages = await page.locator('[data-table="pages"] tbody tr').allTextContents();
        expect(pages.some((row) => row.includes('/app'))).toBe(true);
        // Outside texts stay text.
        expect(pages.some((row) => row.includes(HOSTILE_PATH))).toBe(true);
        expect(await page.locator('[data-table="recent"]').textContent()).toContain('{"note":"<b>bold</b>"}');
        expect(await page.locator('[data-table="referrers"]').textContent()).toContain('<script>x</script>');
        expect(await page.evaluate(() => (window as any).__hacked)).toBeUndefined();
        expect(await page.locator('img[src="x"]').count()).toBe(0);
        expect(await page.locator('main b, table b').count()).toBe(0);
        expect(await page.locator('[data-chart-note="funnel"]').textContent()).toMatch(/Obren l’editor: \d+%/);
        await page.waitForTimeout(500);
        await saveFullPage(page, `${screenshots}admin-dashboard.png`);

        await page.getByRole('button', { name: '24 h' }).click();
        await expect.poll(() => page.locator('[aria-pressed="true"]').textContent()).toBe('24 h');
        await expect.poll(() => page.locator('[data-tile="Visites"]').textContent()).toMatch(/Visites\s*[1-3]$/);
        await expect.poll(() => drawnCharts(page)).toBe(9);
        await page.screenshot({ path: `${screenshots}admin-dashboard-day.png` });
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('shows the backend’s refusal to an account the page itself would admit', async () => {
        await setAdmin(false);
        try {
            const { page } = await openPage(bed.browser, {
                baseURL: site.url,
                viewport: { width: 1200, height: 700 },
            });
            await page.goto('/');
            await signInWithGoogle(page, ADMIN);
            await page.locator('[data-admin-error]').waitFor();
            expect((await page.locator('[data-admin-error]').textContent())?.trim()).toBe('not allowed');
            expect(await page.locator('canvas').count()).toBe(0);
            await page.screenshot({ path: `${screenshots}admin-refused-by-backend.png` });
            await page.context().close();
        } finally {
            await setAdmin(true);
        }
    });

    it('refuses another account on the page and signs it out', async () => {
        const { page } = await openPage(bed.browser, { baseURL: site.url, viewport: { width: 1200, height: 700 } });
        await page.goto('/');
        await signInWithGoogle(page, 'someone@tramvale.test');
        await page.locator('[data-admin-state="refused"]').waitFor();
        expect(await page.locator('[data-admin-state="refused"]').textContent()).toContain('Sense accés');
        await page.screenshot({ path: `${screenshots}admin-not-admitted.png` });
        await page.getByRole('button', { name: 'Tanca la sessió' }).click();
        await page.locator('[data-admin-state="signed-out"]').waitFor();
        await page.context().close();
    });
});
