// The projects panel in Chromium against the real local backend, over the editor's menu bar, file tree
// and document store: a project made from an open file, reopened after a reload, changed and saved
// back; a viewer invited by e-mail; duplication and deletion with the confirmation answered both ways.
import { readFileSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { parseGPX } from 'gpx';
import { openPage } from '../../../tests/browser/browser';
import { lastMail, newClient, signedIn, type LocalBackend } from '../../../cloud/test/local-backend';
import { startCloudBed, type CloudBed } from '../../../cloud/browser/bed-build';

let bed: CloudBed;
let pageUrl: string;
let backend: LocalBackend;
let browser: Browser;
const shots = new URL('../../../build-cloud-tests/shots/', import.meta.url).pathname;
const fixture = (name: string) =>
    readFileSync(new URL(`../../../../fixtures/gpx-real/${name}`, import.meta.url), 'utf8');

/** The machine is shared: answers of the backend may take seconds. */
const eventually = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 20_000 });

interface BedHandle {
    bed: {
        ready(): Promise<boolean>;
        state(): { email: string | null };
        open(name: string, text: string): Promise<void>;
        files(): { id: string; name: string }[];
        reverseSelection(): Promise<boolean> | void;
    };
}
const handle = (page: Page) => page.evaluateHandle(() => (window as unknown as BedHandle).bed);
const signedInAs = (page: Page) => page.evaluate(() => (window as unknown as BedHandle).bed.state().email);
const openFiles = (page: Page) => page.evaluate(() => (window as unknown as BedHandle).bed.files());

const panel = (page: Page) => page.locator('[data-projects-panel]');
const notice = (page: Page, text: string) => page.locator('[data-sonner-toast]', { hasText: text }).first();

/** The notice is seen above the panel, not hidden behind it. */
async function expectOnTop(page: Page, text: string): Promise<void> {
    const box = (await notice(page, text).boundingBox())!;
    const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    // The open dialog turns pointer events off outside it; what is drawn on top is asked with them on.
    const hit = (at: typeof point) => {
        const style = document.head.appendChild(document.createElement('style'));
        style.textContent = '* { pointer-events: auto !important; }';
        const text = document.elementFromPoint(at.x, at.y)?.closest('[data-sonner-toast]')?.textContent ?? '';
        style.remove();
        return text;
    };
    await eventually(() => page.evaluate(hit, point)).toContain(text);
}

// The page carries the whole menu bar (and with it the map library): its build takes minutes on a busy machine.
beforeAll(async () => {
    bed = await startCloudBed('projects', ['projects']);
    ({ pageUrl, backend, browser } = bed);
});
afterAll(async () => {
    await bed?.close();
});

/** Console errors of the page: an effect that loops, for one, only says so there. */
function consoleErrors(page: Page): string[] {
    const errors: string[] = [];
    page.on('console', (message) => {
        // The bed serves no site icons; a refused backend call shows as a notice the journeys look for.
        if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) {
            errors.push(message.text());
        }
    });
    return errors;
}

async function openBed(page: Page): Promise<void> {
    await page.goto(`${pageUrl}projects.html`);
    await page.waitForFunction(() => (window as unknown as BedHandle).bed?.ready());
}

async function signInThroughGate(page: Page, email: string): Promise<void> {
    await page.locator('[data-sign-in-gate]').getByRole('button', { name: 'Sign in with email' }).click();
    await page.getByLabel('Email').fill(email);
    await page.getByLabel('Password').fill(`pw-${email}`);
    await page.locator('[data-auth-dialog]').getByRole('button', { name: 'Sign in', exact: true }).click();
    await eventually(() => signedInAs(page)).toBe(email);
}

const firstPoint = (text: string) => parseGPX(text).trk[0].trkseg[0].trkpt[0].getCoordinates();
const lastPoint = (text: string) => {
    const points = parseGPX(text).trk.flatMap((track) => track.trkseg.flatMap((segment) => segment.trkpt));
    return points[points.length - 1].getCoordinates();
};

describe('the projects panel', () => {
    const owner = 'olga@example.org';
    const invitee = 'vera@example.org';
    let ownerPage: Page;
    let ownerErrors: string[];
    let ownerConsole: string[];

    it('creates a project and saves the selected file into it', async () => {
        await signedIn(backend, owner, 'Olga Serra');
        ({ page: ownerPage, errors: ownerErrors } = await openPage(browser, {
            baseURL: pageUrl,
            viewport: { width: 1280, height: 800 },
        }));
        const page = ownerPage;
        ownerConsole = consoleErrors(page);
        await openBed(page);
        // Signed out there is no way to the projects.
        expect(await page.getByRole('button', { name: 'My projects' }).count()).toBe(0);
        await signInThroughGate(page, owner);

        const bedHandle = await handle(page);
        await bedHandle.evaluate((b, text) => b.open('cerknicko-jezero.gpx', text), fixture('cerknicko-jezero.gpx'));
        await bedHandle.evaluate((b, text) => b.open('Mojstrovka.gpx', text), fixture('Mojstrovka.gpx'));
        await eventually(async () => (await openFiles(page)).length).toBe(2);
        const [first, second] = await openFiles(page);
        // Click one file, then the other: only the last one clicked is saved.
        await page.locator(`[data-item="${first.id}"]`).first().click();
        await page.locator(`[data-item="${second.id}"]`).first().click();

        await page.getByRole('button', { name: 'My projects' }).click();
        await panel(page).getByText('No projects yet.').waitFor();
        await page.screenshot({ path: `${shots}projects-empty.png` });
        await panel(page).getByPlaceholder('Project name').fill('  Slovenia 2026 ');
        await panel(page).getByRole('button', { name: 'Create' }).click();
        await eventually(() => panel(page).getAttribute('data-projects-panel')).toBe('project');
        expect(await panel(page).getByRole('heading').first().textContent()).toContain('Slovenia 2026');
        expect(await panel(page).locator('[data-projects-role]').textContent()).toContain('Owner');

        const save = panel(page).getByRole('button', { name: 'Save selected routes here (1)' });
        await save.click();
        await notice(page, 'Routes saved in the project').waitFor();
        await expectOnTop(page, 'Routes saved in the project');
        await panel(page).locator(`[data-route-row="${second.name}"]`).waitFor();
        expect(await panel(page).locator('[data-route-row]').count()).toBe(1);
        // Saved from this file, so its changes can be saved back.
        expect(await panel(page).getByRole('button', { name: 'Save changes' }).count()).toBe(1);
        await page.screenshot({ path: `${shots}projects-saved.png` });
    });

    it('after a reload, reopens the route in the editor and saves its changes back', async () => {
        const page = ownerPage;
        await openBed(page);
        await eventually(() => signedInAs(page)).toBe(owner);
        await eventually(async () => (await openFiles(page)).length).toBe(2);

        // The account menu's way to the panel, which always starts at the list.
        await page.getByRole('button', { name: 'Olga Serra' }).click();
        await page.getByRole('menuitem', { name: 'My projects' }).click();
        await panel(page).locator('[data-project-card="Slovenia 2026"]').getByRole('button').first().click();
        const row = panel(page).locator('[data-route-row]');
        await row.waitFor();
        // Files restored from the local database carry no link.
        expect(await panel(page).getByRole('button', { name: 'Save changes' }).count()).toBe(0);

        await row.getByRole('button', { name: 'Open in the map' }).click();
        await panel(page).waitFor({ state: 'detached' });
        await eventually(async () => (await openFiles(page)).length).toBe(3);
        const opened = (await openFiles(page))[2];
        await page.locator(`[data-item="${opened.id}"]`).first().click();
        await (await handle(page)).evaluate(async (b) => void (await b.reverseSelection()));

        await page.getByRole('button', { name: 'My projects' }).click();
        await panel(page).locator('[data-project-card="Slovenia 2026"]').getByRole('button').first().click();
        await panel(page).getByRole('button', { name: 'Save changes' }).click();
        await notice(page, 'Saved').waitFor();

        // Without a connection the panel says that it shows the last copy, and a write is refused aloud.
        await page.context().setOffline(true);
        await panel(page).locator('[data-projects-offline]').getByText('No connection').waitFor();
        await panel(page).getByRole('button', { name: 'Save', exact: true }).click();
        await notice(page, 'Something went wrong: ').waitFor();
        await page.screenshot({ path: `${shots}projects-offline.png` });
        await page.context().setOffline(false);
        await panel(page).locator('[data-projects-offline]').waitFor({ state: 'detached' });

        const [{ gpx_path }] = (await backend.query('select gpx_path from routes')).rows;
        const service = newClient(backend, backend.serviceKey);
        const stored = await (await service.storage.from('gpx').download(gpx_path)).data!.text();
        const original = fixture('Mojstrovka.gpx');
        expect(firstPoint(stored)).toEqual(lastPoint(original));
    });

    it('invites a viewer, who signs up with that address and sees the project read-only', async () => {
        const page = ownerPage;
        await page.keyboard.press('Escape');
        await page.getByRole('button', { name: 'My projects' }).click();
        await panel(page).locator('[data-project-card="Slovenia 2026"]').getByRole('button').first().click();
        const form = panel(page).locator('[data-invite-form]');
        await form.getByPlaceholder('Email of the person').fill(` ${invitee.toUpperCase()} `);
        await form.locator('select').selectOption('viewer');
        await form.getByRole('button', { name: 'Invite' }).click();
        await notice(page, 'Invitation created').waitFor();
        await panel(page).locator('[data-invitations]').getByText(invitee).waitFor();
        expect(await form.getByPlaceholder('Email of the person').inputValue()).toBe('');
        await page.screenshot({ path: `${shots}projects-invited.png` });

        const { page: guest, errors } = await openPage(browser, {
            baseURL: pageUrl,
            viewport: { width: 1100, height: 760 },
        });
        const guestConsole = consoleErrors(guest);
        await openBed(guest);
        await guest.locator('[data-sign-in-gate]').getByRole('button', { name: 'Sign in with email' }).click();
        const dialog = guest.locator('[data-auth-dialog]');
        await dialog.getByRole('button', { name: 'Create account' }).click();
        await guest.getByLabel('Name').fill('Vera Kos');
        await guest.getByLabel('Email').fill(invitee);
        await guest.getByLabel('Password').fill(`pw-${invitee}`);
        await dialog.getByRole('button', { name: 'Create account' }).click();
        await guest.getByText('Check your inbox to continue.').waitFor();
        await guest.goto(lastMail(backend, invitee).link);
        await guest.waitForFunction(() => (window as unknown as BedHandle).bed?.ready());
        await eventually(() => signedInAs(guest)).toBe(invitee);

        await guest.getByRole('button', { name: 'My projects' }).click();
        const card = panel(guest).locator('[data-project-card="Slovenia 2026"]');
        await eventually(() => card.textContent()).toContain('shared');
        await card.getByRole('button').first().click();
        await panel(guest).locator('[data-route-row]').waitFor();
        expect(await panel(guest).locator('[data-projects-role]').textContent()).toContain('Can view');
        const general = panel(guest).locator('[data-general-tab]');
        expect(await general.getByRole('button', { name: 'Open in the map' }).count()).toBe(1);
        for (const hidden of ['Save', 'Remove route', 'Invite', 'Delete project', 'Save selected routes here'])
            expect(await general.getByRole('button', { name: hidden, exact: true }).count()).toBe(0);
        expect(await general.locator('[data-project-details], [data-invite-form], [role=switch]').count()).toBe(0);
        expect(await general.getByRole('button', { name: 'Leave project' }).count()).toBe(1);
        expect(await general.locator('[data-member="Vera Kos"]').textContent()).toContain('(you)');
        await guest.screenshot({ path: `${shots}projects-viewer.png` });
        expect([...errors, ...guestConsole]).toEqual([]);
        await guest.context().close();
    });

    it('offline, shows the owner the routes and members the preparation kept, and says in its place that invitations were not', async () => {
        const page = ownerPage;
        const general = panel(page).locator('[data-general-tab]');
        await general.getByRole('button', { name: 'Prepare for offline use' }).click();
        await notice(page, 'Project ready to use without connection').waitFor();

        await page.context().setOffline(true);
        await panel(page).locator('[data-projects-offline]').waitFor();
        await panel(page).locator('[data-projects-back]').click();
        await panel(page).locator('[data-project-card="Slovenia 2026"]').getByRole('button').first().click();
        await general.locator('[data-route-row]').waitFor();
        await general.locator('[data-member="Olga Serra"]').waitFor();
        expect(await general.locator('[data-member="Vera Kos"]').count()).toBe(1);
        expect(await general.locator('[data-section-failure]').allInnerTexts()).toEqual([
            'Not kept on this device for use without connection.',
        ]);
        expect(await general.locator('[data-section-failure="invitations"]').count()).toBe(1);
        await page.screenshot({ path: `${shots}projects-offline-owner.png` });

        await page.context().setOffline(false);
        await panel(page).locator('[data-projects-offline]').waitFor({ state: 'detached' });
    });

    it('duplicates the project, and deletes the copy only after OK', async () => {
        const page = ownerPage;
        const general = panel(page).locator('[data-general-tab]');
        await general.getByRole('button', { name: 'Duplicate' }).click();
        await notice(page, 'Saved').waitFor();
        await panel(page).locator('[data-projects-back]').click();
        const copy = panel(page).locator('[data-project-card="Copy of Slovenia 2026"]');
        await copy.waitFor();
        await page.screenshot({ path: `${shots}projects-list.png` });
        await copy.getByRole('button').first().click();
        await panel(page).locator('[data-route-row]').waitFor();

        const asked: string[] = [];
        const answerOnce = (accept: boolean) =>
            page.once('dialog', (dialog) => {
                asked.push(dialog.message());
                void (accept ? dialog.accept() : dialog.dismiss());
            });
        const projectNames = async () =>
            (await backend.query('select name from projects order by name')).rows.map((row) => row.name);

        answerOnce(false);
        await general.getByRole('button', { name: 'Delete project' }).click();
        await eventually(async () => asked.length).toBe(1);
        await page.waitForTimeout(500);
        expect(await projectNames()).toEqual(['Copy of Slovenia 2026', 'Slovenia 2026']);
        expect(await panel(page).getAttribute('data-projects-panel')).toBe('project');

        answerOnce(true);
        await general.getByRole('button', { name: 'Delete project' }).click();
        await eventually(() => panel(page).getAttribute('data-projects-panel')).toBe('list');
        expect(asked).toEqual([
            'Delete this project and all its routes for every member?',
            'Delete this project and all its routes for every member?',
        ]);
        expect(await projectNames()).toEqual(['Slovenia 2026']);
        await copy.waitFor({ state: 'detached' });
        expect([...ownerErrors, ...ownerConsole]).toEqual([]);
    });
});
