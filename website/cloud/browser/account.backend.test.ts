// The account screens in Chromium against the real local backend: the gate, the sign-in dialog with a
// password and with an e-mailed link, the account menu and signing out.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openPage } from '../../tests/browser/browser';
import { lastMail, signedIn, type LocalBackend } from '../test/local-backend';
import { startCloudBed, type CloudBed } from './bed-build';

let bed: CloudBed;
let pageUrl: string;
let backend: LocalBackend;
let browser: Browser;
const shots = new URL('../../build-cloud-tests/shots/', import.meta.url).pathname;

/** The machine is shared: answers of the backend may take seconds. */
const eventually = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 20_000 });

type Bed = { bed: { state(): { ready: boolean; email: string | null } } };
const signedInAs = (page: Page) => page.evaluate(() => (window as unknown as Bed).bed.state().email);

beforeAll(async () => {
    bed = await startCloudBed('account', ['account']);
    ({ pageUrl, backend, browser } = bed);
});
afterAll(async () => {
    await bed?.close();
});

async function openAccountPage(storage?: Record<string, string>) {
    const opened = await openPage(browser, { baseURL: pageUrl, viewport: { width: 1100, height: 700 }, storage });
    const tokenRequests: string[] = [];
    opened.page.on('request', (request) => {
        if (request.url().includes('/auth/v1/token')) tokenRequests.push(request.url());
    });
    await opened.page.goto(`${pageUrl}account.html`);
    return { ...opened, tokenRequests };
}

const gate = (page: Page) => page.locator('[data-sign-in-gate]');
const dialog = (page: Page) => page.locator('[data-auth-dialog]');

async function openDialogFromGate(page: Page): Promise<void> {
    await gate(page).getByRole('button', { name: 'Sign in with email' }).click();
    await dialog(page).waitFor();
}

describe('signing in through the gate', () => {
    it('with a password: refused short, refused wrong, then in; the account menu; signing out brings the gate back', async () => {
        const email = 'ana.puig@example.org';
        await signedIn(backend, email, 'Ana Puig');
        const { page, errors, tokenRequests } = await openAccountPage();

        await eventually(() => gate(page).getByRole('heading').textContent()).toBe('Sign in to use Tramvale');
        await page.screenshot({ path: `${shots}gate.png` });
        await openDialogFromGate(page);
        await page.getByLabel('Email').fill(email);
        await page.getByLabel('Password').fill('1234567');
        await dialog(page).getByRole('button', { name: 'Sign in', exact: true }).click();
        expect(await page.getByLabel('Password').evaluate((field: HTMLInputElement) => field.validity.tooShort)).toBe(
            true,
        );
        expect(tokenRequests).toEqual([]);

        await page.getByLabel('Password').fill('wrong-password');
        await dialog(page).getByRole('button', { name: 'Sign in', exact: true }).click();
        await eventually(() => page.locator('[data-auth-error]').textContent()).toBeTruthy();
        expect(await signedInAs(page)).toBeNull();
        await page.screenshot({ path: `${shots}dialog-error.png` });

        await page.getByLabel('Password').fill(`pw-${email}`);
        await dialog(page).getByRole('button', { name: 'Sign in', exact: true }).click();
        await eventually(() => signedInAs(page)).toBe(email);
        await gate(page).waitFor({ state: 'detached' });
        await dialog(page).waitFor({ state: 'detached' });

        const account = page.getByRole('button', { name: 'Ana Puig' });
        expect(await account.textContent()).toContain('AP');
        await account.click();
        const menu = page.locator('[data-account-menu]');
        expect(await menu.innerText()).toMatch(/^Ana Puig\s+ana\.puig@example\.org\s+My projects\s+Sign out$/);
        await page.screenshot({ path: `${shots}account-menu.png` });

        await menu.getByRole('menuitem', { name: 'Sign out' }).click();
        await page.getByText('Signed out', { exact: true }).waitFor();
        await eventually(() => signedInAs(page)).toBeNull();
        await gate(page).waitFor();
        expect(await dialog(page).count()).toBe(0);
        expect(errors).toEqual([]);
    });

    it('with an e-mailed link read from the outbox, which returns to the page and signs in', async () => {
        const email = 'link@example.org';
        await signedIn(backend, email, 'Link Reader');
        const { page, errors } = await openAccountPage();
        await openDialogFromGate(page);
        const magic = dialog(page).getByRole('button', { name: 'Email me a sign-in link' });
        expect(await magic.isDisabled()).toBe(true);
        await page.getByLabel('Email').fill(email);
        await magic.click();
        await page.getByText('Check your inbox to continue.').waitFor();
        await page.screenshot({ path: `${shots}dialog-link-sent.png` });

        const link = lastMail(backend, email);
        expect(link.type).toBe('magiclink');
        await page.goto(link.link);
        await eventually(() => signedInAs(page)).toBe(email);
        expect(await gate(page).count()).toBe(0);
        expect(await page.getByRole('button', { name: 'Link Reader' }).textContent()).toContain('LR');
        await page.screenshot({ path: `${shots}signed-in.png` });
        expect(errors).toEqual([]);
    });

    it('shows a name from the account as text, never as markup', async () => {
        const email = 'markup@example.org';
        const name = '<img src=x onerror="window.hit=1">Eve';
        await signedIn(backend, email, name);
        const { page } = await openAccountPage();
        await openDialogFromGate(page);
        await page.getByLabel('Email').fill(email);
        await page.getByLabel('Password').fill(`pw-${email}`);
        await dialog(page).getByRole('button', { name: 'Sign in', exact: true }).click();
        await page.getByRole('button', { name }).click();
        const menu = page.locator('[data-account-menu]');
        expect(await menu.innerText()).toContain(name);
        expect(await menu.locator('img').count()).toBe(0);
        expect(await page.evaluate(() => (window as unknown as { hit?: number }).hit)).toBeUndefined();
    });
});

describe('the gate', () => {
    it('lets a user with a stored sign-in work offline, and comes back online without a session', async () => {
        // A record the library cannot confirm (another project's key): signed out, but kept on the machine.
        const { page } = await openAccountPage({ 'sb-elsewhere-auth-token': '{"user":{"id":"u"}}' });
        await gate(page).getByRole('heading').waitFor();
        await page.context().setOffline(true);
        await gate(page).waitFor({ state: 'detached' });
        expect(await page.locator('[data-editor-content]').isVisible()).toBe(true);
        await page.context().setOffline(false);
        await gate(page).waitFor();
    });

    it('stays up offline for someone who never signed in on this machine', async () => {
        const { page } = await openAccountPage();
        await gate(page).getByRole('heading').waitFor();
        await page.context().setOffline(true);
        await page.waitForTimeout(300);
        expect(await gate(page).count()).toBe(1);
    });

    it('says so when signing out could not reach the backend, and still closes the session here', async () => {
        const email = 'away@example.org';
        await signedIn(backend, email, 'Away');
        const { page } = await openAccountPage();
        await openDialogFromGate(page);
        await page.getByLabel('Email').fill(email);
        await page.getByLabel('Password').fill(`pw-${email}`);
        await dialog(page).getByRole('button', { name: 'Sign in', exact: true }).click();
        await eventually(() => signedInAs(page)).toBe(email);

        await page.route('**/auth/v1/logout**', (route) => route.abort());
        await page.getByRole('button', { name: 'Away' }).click();
        await page.locator('[data-account-menu]').getByRole('menuitem', { name: 'Sign out' }).click();
        // The notice shows above the gate that comes back with the sign-out.
        const notice = page.locator('[data-sonner-toast]', { hasText: 'Signed out on this computer only' });
        await notice.waitFor();
        await gate(page).waitFor();
        // The notice slides in: its middle is read again until it has come to rest, on top of the gate.
        await eventually(async () => {
            const box = (await notice.boundingBox())!;
            return page.evaluate(
                ({ x, y }) => document.elementFromPoint(x, y)?.closest('[data-sonner-toast]') !== null,
                { x: box.x + box.width / 2, y: box.y + box.height / 2 },
            );
        }).toBe(true);
        expect(await page.getByText('Signed out', { exact: true }).count()).toBe(0);
        await eventually(() => signedInAs(page)).toBeNull();
        await page.screenshot({ path: `${shots}signed-out-here.png` });
    });
});
