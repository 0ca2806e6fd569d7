// The Documents and Journal tabs of a project in Chromium, against the real local backend: attaching,
// opening, moving and deleting documents; journal entries with photos only and with text; a refused row
// that leaves no file behind; and the same tabs offline from the copies kept on the machine.
import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import type { SupabaseClient } from '@supabase/supabase-js';
import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCloudBed, type CloudBed } from '../../../cloud/browser/bed-build';
import { signedIn, type LocalBackend } from '../../../cloud/test/local-backend';
import { openPage } from '../../../tests/browser/browser';

let bed: CloudBed;
let backend: LocalBackend;
let browser: Browser;
const shots = new URL('../../../build-cloud-tests/shots/', import.meta.url).pathname;
const picture = (name: string) => readFileSync(new URL(`../../../static/${name}`, import.meta.url));
const ticket = Buffer.from('%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n');

/** The machine is shared: answers of the backend may take seconds. */
const eventually = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 20_000 });

interface BedWindow {
    bed: {
        signIn(email: string, password: string): Promise<string | null>;
        createProject(name: string): Promise<string>;
        show(projectId: string, canWrite: boolean, reopen?: boolean, isMember?: boolean): Promise<void>;
        keepOffline(projectId: string): Promise<number>;
    };
}

beforeAll(async () => {
    bed = await startCloudBed('trip-files', ['trip-files']);
    ({ backend, browser } = bed);
});
afterAll(async () => {
    await bed?.close();
});

/** A user signed in on a fresh page of the bed. */
async function openSignedIn(email: string, name: string, options: { timezoneId?: string } = {}) {
    const user = await signedIn(backend, email, name);
    const { page, errors } = await openPage(browser, {
        baseURL: bed.pageUrl,
        viewport: { width: 960, height: 820 },
        locale: 'en-GB',
        ...options,
    });
    await page.goto(`${bed.pageUrl}trip-files.html`);
    await page.waitForFunction(() => 'bed' in window);
    expect(await page.evaluate((e) => (window as unknown as BedWindow).bed.signIn(e, `pw-${e}`), email)).toBeNull();
    return { user, page, errors };
}

/** A user signed in on a fresh page, with a project made there through the cloud module and shown in the tabs. */
async function openProject(email: string, options: { timezoneId?: string } = {}) {
    const { user, page, errors } = await openSignedIn(email, 'Marta Vidal', options);
    const projectId = await page.evaluate(() =>
        (window as unknown as BedWindow).bed.createProject('Pyrenees crossing'),
    );
    return { user, page, errors, projectId };
}

async function show(page: Page, projectId: string, canWrite = true, isMember = true): Promise<void> {
    await page.evaluate(([id, write, member]) => (window as unknown as BedWindow).bed.show(id, write, true, member), [
        projectId,
        canWrite,
        isMember,
    ] as const);
}

/** Two stages planned by the same user, the second with its day. */
async function addStages(user: SupabaseClient, projectId: string) {
    const { data, error } = await user
        .from('stages')
        .insert([
            { project_id: projectId, position: 1, title: '', distance_km: 18.4, gain_m: 1020, moving_hours: 5.75 },
            { project_id: projectId, position: 2, title: 'Refuge to lake', day: '2027-07-04', moving_hours: 3.5 },
        ])
        .select();
    expect(error).toBeNull();
    return data!;
}

async function storedFiles(projectId: string): Promise<string[]> {
    const { rows } = await backend.query(
        "select name from storage.objects where bucket_id = 'documents' and name like $1 order by name",
        [`${projectId}/%`],
    );
    return rows.map((row) => row.name as string);
}

async function rows(table: string, projectId: string) {
    const { rows } = await backend.query(`select * from public.${table} where project_id = $1 order by created_at`, [
        projectId,
    ]);
    return rows;
}

const documentsTab = (page: Page) => page.locator('[data-bed-tab="documents"]');
const journalTab = (page: Page) => page.locator('[data-bed-tab="journal"]');

async function choose(page: Page, selector: Locator, option: string): Promise<void> {
    await selector.click();
    await page.getByRole('option', { name: option, exact: true }).click();
}

async function choosePhotos(page: Page, files: { name: string; mimeType: string; buffer: Buffer }[]): Promise<void> {
    const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        journalTab(page).locator('[data-journal-form]').getByRole('button', { name: 'Photos' }).click(),
    ]);
    await chooser.setFiles(files);
}

async function attach(page: Page, files: { name: string; mimeType: string; buffer: Buffer }[]): Promise<void> {
    const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        documentsTab(page).getByRole('button', { name: 'Attach files' }).click(),
    ]);
    expect(chooser.isMultiple()).toBe(true);
    await chooser.setFiles(files);
}

describe('documents', () => {
    it('attaches an image and a ticket, opens one, moves it to a stage and deletes with Cancel, then OK', async () => {
        const { user, page, errors, projectId } = await openProject('docs@example.org');
        await addStages(user, projectId);
        await show(page, projectId);
        const tab = documentsTab(page);
        await tab.getByText('Nothing here yet.').waitFor();

        await choose(page, tab.getByRole('combobox', { name: 'Stage' }), 'Refuge to lake');
        await attach(page, [
            { name: 'Refuge booking.png', mimeType: 'image/png', buffer: picture('pwa-192.png') },
            { name: 'Train <b>ticket</b>.pdf', mimeType: 'application/pdf', buffer: ticket },
        ]);
        const items = tab.locator('[data-document]');
        await eventually(() => items.count()).toBe(2);
        await tab.getByRole('button', { name: 'Attach files' }).waitFor();

        // Newest first; the name is text, never markup.
        expect(await items.evaluateAll((list) => list.map((item) => item.getAttribute('data-document')))).toEqual([
            'Train <b>ticket</b>.pdf',
            'Refuge booking.png',
        ]);
        const pdf = items.nth(0);
        const image = items.nth(1);
        expect(await pdf.locator('b').count()).toBe(0);
        expect(await pdf.locator('[data-document-facts]').innerText()).toBe(
            `Refuge to lake · ${Math.ceil(ticket.length / 1000)} kB`,
        );
        expect(await image.locator('img').count()).toBe(1);
        await eventually(() => image.locator('img').evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(192);
        expect(await pdf.locator('img').count()).toBe(0);
        await page.screenshot({ path: `${shots}trip-documents.png` });

        // Opening: a link to a new browsing context without opener, whose address serves the bytes.
        const link = pdf.getByRole('link', { name: 'Train <b>ticket</b>.pdf' });
        expect(await link.getAttribute('target')).toBe('_blank');
        expect((await link.getAttribute('rel'))?.split(' ')).toContain('noopener');
        const served = await page.request.get((await link.getAttribute('href'))!);
        expect(Buffer.from(await served.body())).toEqual(ticket);
        const [opened] = await Promise.all([page.context().waitForEvent('page'), link.click()]);
        await opened.waitForLoadState();
        expect(await opened.evaluate(() => window.opener)).toBeNull();
        await opened.close();

        // Moving to the whole trip is written and kept.
        await choose(page, pdf.getByRole('combobox', { name: 'Stage' }), 'Whole trip');
        await eventually(async () => (await rows('documents', projectId)).map((row) => row.stage_id)).toEqual([
            expect.any(String),
            null,
        ]);
        await show(page, projectId);
        await eventually(() => documentsTab(page).locator('[data-document-facts]').first().innerText()).toMatch(
            /^Whole trip · \d+ kB$/,
        );

        // Cancel keeps the document; OK removes its row and then its file.
        const [before] = await rows('documents', projectId);
        page.once('dialog', (dialog) => void dialog.dismiss());
        await image.getByRole('button', { name: 'Delete' }).click();
        await page.waitForTimeout(300);
        expect(await items.count()).toBe(2);
        expect(await storedFiles(projectId)).toHaveLength(2);
        page.once('dialog', (dialog) => {
            expect(dialog.message()).toBe('Delete this item?');
            void dialog.accept();
        });
        await image.getByRole('button', { name: 'Delete' }).click();
        await eventually(() => items.count()).toBe(1);
        await eventually(() => storedFiles(projectId)).not.toContain(before.storage_path);
        expect(await storedFiles(projectId)).toHaveLength(1);
        expect((await rows('documents', projectId)).map((row) => row.name)).toEqual(['Train <b>ticket</b>.pdf']);
        expect(errors).toEqual([]);
    });

    it('removes the stored file again when its row is refused, and tells why', async () => {
        const { page, projectId } = await openProject('refused@example.org');
        await show(page, projectId);
        await documentsTab(page).getByText('Nothing here yet.').waitFor();
        await page.route('**/rest/v1/documents*', (route) =>
            route.request().method() === 'POST'
                ? route.fulfill({
                      status: 403,
                      contentType: 'application/json',
                      body: JSON.stringify({ code: '42501', message: 'new row violates row-level security policy' }),
                  })
                : route.fallback(),
        );
        await attach(page, [{ name: 'Insurance.pdf', mimeType: 'application/pdf', buffer: ticket }]);
        await page.getByText('new row violates row-level security policy').waitFor();
        await documentsTab(page).getByRole('button', { name: 'Attach files' }).waitFor();
        expect(await storedFiles(projectId)).toEqual([]);
        expect(await documentsTab(page).locator('[data-document]').count()).toBe(0);
        await page.screenshot({ path: `${shots}trip-documents-refused.png` });
    });

    it('shows a viewer the documents and the journal without any control', async () => {
        const { page, projectId } = await openProject('reader@example.org');
        await show(page, projectId);
        await attach(page, [{ name: 'Map.pdf', mimeType: 'application/pdf', buffer: ticket }]);
        await documentsTab(page).locator('[data-document]').waitFor();
        const form = journalTab(page).locator('[data-journal-form]');
        await form.locator('[data-journal-text]').fill('Read only');
        await form.getByRole('button', { name: 'Save entry' }).click();
        await journalTab(page).locator('[data-journal-entry]').waitFor();

        await show(page, projectId, false);
        for (const tab of [documentsTab(page), journalTab(page)]) {
            await tab.locator('[data-document], [data-journal-entry]').first().waitFor();
            expect(await tab.getByRole('button').count()).toBe(0);
            expect(await tab.getByRole('combobox').count()).toBe(0);
            expect(await tab.locator('input, textarea').count()).toBe(0);
        }
        expect(await documentsTab(page).getByRole('link', { name: 'Map.pdf' }).count()).toBe(1);
        expect(await journalTab(page).locator('[data-journal-entry-text]').innerText()).toBe('Read only');
    });

    it('follows the project it is handed, one after another and back', async () => {
        const { page, errors, projectId: first } = await openProject('two@example.org');
        const second = await page.evaluate(() => (window as unknown as BedWindow).bed.createProject('Second trip'));
        const names = () =>
            documentsTab(page)
                .locator('[data-document]')
                .evaluateAll((list) => list.map((item) => item.getAttribute('data-document')));
        const texts = () => journalTab(page).locator('[data-journal-entry-text]').allInnerTexts();
        async function fill(projectId: string, name: string) {
            await show(page, projectId);
            await eventually(names).toEqual([]);
            await attach(page, [{ name, mimeType: 'application/pdf', buffer: ticket }]);
            await eventually(names).toEqual([name]);
            const form = journalTab(page).locator('[data-journal-form]');
            await form.locator('[data-journal-text]').fill(`About ${name}`);
            await form.getByRole('button', { name: 'Save entry' }).click();
            await eventually(texts).toEqual([`About ${name}`]);
        }
        await show(page, first);
        await fill(first, 'First.pdf');
        await fill(second, 'Second.pdf');
        await show(page, first);
        await eventually(names).toEqual(['First.pdf']);
        await eventually(texts).toEqual(['About First.pdf']);
        await show(page, second);
        await eventually(names).toEqual(['Second.pdf']);
        await eventually(texts).toEqual(['About Second.pdf']);
        expect(errors).toEqual([]);
    });
});

describe('journal', () => {
    it('starts on the local date, saves photos alone and text with its line breaks, newest day first', async () => {
        // A zone where the calendar date differs from the UTC date right now.
        const now = new Date();
        const dateIn = (timeZone: string) => now.toLocaleDateString('en-CA', { timeZone });
        const timezoneId = ['Pacific/Kiritimati', 'Pacific/Pago_Pago'].find((zone) => dateIn(zone) !== dateIn('UTC'))!;
        const { user, page, errors, projectId } = await openProject('journal@example.org', { timezoneId });
        const [, lakeStage] = await addStages(user, projectId);
        const routeId = randomUUID();
        expect(
            (
                await user.from('routes').insert({
                    id: routeId,
                    project_id: projectId,
                    name: 'Day 2 as walked',
                    gpx_path: `${projectId}/${routeId}.gpx`,
                    distance_km: 21.37,
                    gain_m: 1187,
                })
            ).error,
        ).toBeNull();
        await show(page, projectId);
        const tab = journalTab(page);
        const form = tab.locator('[data-journal-form]');
        await tab.getByText('Nothing here yet.').waitFor();

        const localToday = dateIn(timezoneId);
        expect(await form.locator('[data-journal-day]').inputValue()).toBe(localToday);
        const save = form.getByRole('button', { name: 'Save entry' });
        expect(await save.isDisabled()).toBe(true);

        // Photos alone.
        await choosePhotos(page, [
            { name: 'summit.png', mimeType: 'image/png', buffer: picture('pwa-192.png') },
            { name: 'lake.png', mimeType: 'image/png', buffer: picture('pwa-512.png') },
        ]);
        await form.getByRole('button', { name: 'Photos (2)' }).waitFor();
        await save.click();
        const entries = tab.locator('[data-journal-entry]');
        await eventually(() => entries.count()).toBe(1);
        await form.getByRole('button', { name: 'Photos', exact: true }).waitFor();
        expect(await save.isDisabled()).toBe(true);
        const photos = entries.first().locator('img');
        // The photos show once their addresses have come, which may be after the entry.
        await eventually(() => photos.count()).toBe(2);
        await eventually(() =>
            photos.evaluateAll((list) => list.map((img) => (img as HTMLImageElement).naturalWidth)),
        ).toEqual([192, 512]);
        for (const link of await entries.first().getByRole('link').all()) {
            expect(await link.getAttribute('target')).toBe('_blank');
            expect((await link.getAttribute('rel'))?.split(' ')).toContain('noopener');
        }

        // Text with line breaks, a stage (which sets its day) and the track really done.
        await choose(page, form.getByRole('combobox', { name: 'Stage' }), 'Refuge to lake');
        expect(await form.locator('[data-journal-day]').inputValue()).toBe('2027-07-04');
        await choose(page, form.getByRole('combobox', { name: 'Track really done' }), 'Day 2 as walked');
        const words = 'Left the refuge at dawn.\n\nSwam in the <i>lake</i>.\n';
        await form.locator('[data-journal-text]').fill(words);
        await save.click();
        await eventually(() => entries.count()).toBe(2);

        // 4 July 2027 is later than today, so that entry is first.
        const first = entries.nth(0);
        expect(await first.locator('[data-journal-entry-day]').innerText()).toBe('Sunday 4 July');
        expect(await first.locator('[data-journal-entry-text]').innerText()).toBe(
            'Left the refuge at dawn.\n\nSwam in the <i>lake</i>.',
        );
        expect(await first.locator('i').count()).toBe(0);
        expect(await first.innerText()).toContain('Refuge to lake · Marta Vidal');
        expect(await first.innerText()).toContain('Planned\n– km · +– m · 3h30');
        expect(await first.innerText()).toContain('Track really done\n21.37 km · +1187 m');
        const [localDay] = await backend
            .query('select day::text from public.journal_entries where text = $1', [''])
            .then((r) => r.rows);
        expect(localDay.day).toBe(localToday);
        const todayText = new Date(`${localToday}T12:00:00`).toLocaleDateString('en-GB', {
            weekday: 'long',
            day: 'numeric',
            month: 'long',
        });
        expect(await entries.nth(1).locator('[data-journal-entry-day]').innerText()).toBe(todayText);
        expect(await form.locator('[data-journal-text]').inputValue()).toBe('');
        expect(lakeStage.id).toBe((await rows('journal_entries', projectId))[1].stage_id);
        await page.screenshot({ path: `${shots}trip-journal.png` });

        // Deleting an entry takes its photos with it.
        page.once('dialog', (dialog) => void dialog.accept());
        await entries.nth(1).getByRole('button', { name: 'Delete' }).click();
        await eventually(() => entries.count()).toBe(1);
        await eventually(() => storedFiles(projectId)).toEqual([]);
        expect(errors).toEqual([]);
    });

    it('removes the uploaded photos when the entry is refused', async () => {
        const { page, projectId } = await openProject('journal-refused@example.org');
        await show(page, projectId);
        const form = journalTab(page).locator('[data-journal-form]');
        await journalTab(page).getByText('Nothing here yet.').waitFor();
        await page.route('**/rest/v1/journal_entries*', (route) =>
            route.request().method() === 'POST'
                ? route.fulfill({
                      status: 400,
                      contentType: 'application/json',
                      body: '{"message":"The day is closed"}',
                  })
                : route.fallback(),
        );
        await choosePhotos(page, [{ name: 'a.png', mimeType: 'image/png', buffer: picture('pwa-192.png') }]);
        await form.getByRole('button', { name: 'Save entry' }).click();
        await page.getByText('The day is closed').waitFor();
        expect(await storedFiles(projectId)).toEqual([]);
        // The choice stays, so the user can try again.
        expect(await form.getByRole('button', { name: 'Photos (1)' }).count()).toBe(1);
    });
});

describe('offline', () => {
    it('shows the documents and photos from the copies kept on the machine', async () => {
        const { page, errors, projectId } = await openProject('offline@example.org');
        await show(page, projectId);
        await attach(page, [
            { name: 'Hut.png', mimeType: 'image/png', buffer: picture('pwa-192.png') },
            { name: 'Ticket.pdf', mimeType: 'application/pdf', buffer: ticket },
        ]);
        await eventually(() => documentsTab(page).locator('[data-document]').count()).toBe(2);
        const form = journalTab(page).locator('[data-journal-form]');
        await form.locator('[data-journal-text]').fill('Offline evening');
        await choosePhotos(page, [{ name: 'night.png', mimeType: 'image/png', buffer: picture('pwa-512.png') }]);
        await form.getByRole('button', { name: 'Save entry' }).click();
        await eventually(() => journalTab(page).locator('[data-journal-entry]').count()).toBe(1);
        expect(await page.evaluate((id) => (window as unknown as BedWindow).bed.keepOffline(id), projectId)).toBe(3);

        await page.context().setOffline(true);
        await show(page, projectId);
        const documents = documentsTab(page).locator('[data-document]');
        await eventually(() => documents.count()).toBe(2);
        const ticketLink = documents.getByRole('link', { name: 'Ticket.pdf' });
        const address = (await ticketLink.getAttribute('href'))!;
        expect(address).toMatch(/^blob:/);
        const bytes = await page.evaluate(
            async (url) => [...new Uint8Array(await (await fetch(url)).arrayBuffer())],
            address,
        );
        expect(Buffer.from(bytes)).toEqual(ticket);
        const photo = journalTab(page).locator('[data-journal-entry] img');
        await eventually(() => photo.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(512);
        expect(await journalTab(page).locator('[data-journal-entry-text]').innerText()).toBe('Offline evening');
        await page.screenshot({ path: `${shots}trip-files-offline.png` });
        expect(errors).toEqual([]);
    });
});

describe('files that are not what they say', () => {
    // Run in the page's origin, this would read the stored sign-in and leave a mark.
    const script = Buffer.from(
        '<!doctype html><script>localStorage.setItem("tramvale-taken", JSON.stringify(Object.keys(localStorage)))</script>',
    );

    it('saves an HTML file posing as a document or a photo, offline, and never shows it in the page', async () => {
        const { page, errors, projectId } = await openProject('posing@example.org');
        await show(page, projectId);
        await attach(page, [
            { name: 'Boarding pass.pdf', mimeType: 'application/pdf', buffer: script },
            { name: 'Timetable.html', mimeType: 'text/html', buffer: script },
            { name: 'Real ticket.pdf', mimeType: 'application/pdf', buffer: ticket },
        ]);
        await eventually(() => documentsTab(page).locator('[data-document]').count()).toBe(3);
        const form = journalTab(page).locator('[data-journal-form]');
        await choosePhotos(page, [
            { name: 'sunset.png', mimeType: 'image/png', buffer: script },
            { name: 'summit.png', mimeType: 'image/png', buffer: picture('pwa-192.png') },
        ]);
        await form.getByRole('button', { name: 'Save entry' }).click();
        await eventually(() => journalTab(page).locator('[data-journal-entry]').count()).toBe(1);
        expect(await page.evaluate((id) => (window as unknown as BedWindow).bed.keepOffline(id), projectId)).toBe(5);

        await page.context().setOffline(true);
        await show(page, projectId);
        const documents = documentsTab(page).locator('[data-document]');
        await eventually(() => documents.locator('[data-trip-file]').count()).toBe(3);
        const photos = journalTab(page).locator('[data-journal-entry] [data-trip-file]');
        await eventually(() => photos.count()).toBe(2);
        // The real ones are shown as before; the others only saved.
        expect(await documents.getByRole('link', { name: 'Real ticket.pdf' }).getAttribute('href')).toMatch(/^blob:/);
        expect(await photos.nth(1).getAttribute('data-trip-file')).toBe('shown');
        await eventually(() =>
            photos
                .nth(1)
                .locator('img')
                .evaluate((img: HTMLImageElement) => img.naturalWidth),
        ).toBe(192);
        expect(await documents.locator('img').count()).toBe(0);
        expect(await photos.nth(0).locator('img').count()).toBe(0);

        const pagesBefore = page.context().pages().length;
        const posing = [
            { control: documents.getByRole('button', { name: 'Boarding pass.pdf' }), name: 'Boarding pass.pdf' },
            { control: documents.getByRole('button', { name: 'Timetable.html' }), name: 'Timetable.html' },
            { control: photos.nth(0), name: 'sunset.png' },
        ];
        for (const { control, name } of posing) {
            expect(await control.getAttribute('data-trip-file')).toBe('saved');
            const [download] = await Promise.all([page.waitForEvent('download'), control.click()]);
            expect(download.suggestedFilename()).toBe(name);
            expect(readFileSync((await download.path())!)).toEqual(script);
        }
        expect(page.context().pages().length).toBe(pagesBefore);
        expect(await page.evaluate(() => localStorage.getItem('tramvale-taken'))).toBeNull();
        await page.screenshot({ path: `${shots}trip-files-posing.png` });
        expect(errors).toEqual([]);
    });
});

describe('a template visitor', () => {
    it('sees the documents and journal with "Members only" in place of every file, and asks for none', async () => {
        const { user, page, projectId } = await openProject('visited@example.org');
        await show(page, projectId);
        await attach(page, [{ name: 'Hut booking.pdf', mimeType: 'application/pdf', buffer: ticket }]);
        await documentsTab(page).locator('[data-document]').waitFor();
        const form = journalTab(page).locator('[data-journal-form]');
        await form.locator('[data-journal-text]').fill('Above the clouds');
        await choosePhotos(page, [{ name: 'clouds.png', mimeType: 'image/png', buffer: picture('pwa-192.png') }]);
        await form.getByRole('button', { name: 'Save entry' }).click();
        await journalTab(page).locator('[data-journal-entry] [data-trip-file]').waitFor();
        expect((await user.from('projects').update({ is_template: true }).eq('id', projectId)).error).toBeNull();

        const visitor = await openSignedIn('visitor@example.org', 'Vic Tor');
        const signing: string[] = [];
        visitor.page.on('request', (request) => {
            if (request.url().includes('/storage/v1/object/sign')) signing.push(request.url());
        });
        await show(visitor.page, projectId, false, false);
        const documents = documentsTab(visitor.page);
        await documents.locator('[data-document="Hut booking.pdf"] [data-members-only]').waitFor();
        expect(await documents.locator('[data-members-only]').innerText()).toBe('Members only');
        expect(await documents.getByRole('link').count()).toBe(0);
        expect(await documents.getByText('Hut booking.pdf').count()).toBe(1);
        const entry = journalTab(visitor.page).locator('[data-journal-entry]');
        await entry.locator('[data-members-only]').waitFor();
        expect(await entry.locator('[data-members-only]').innerText()).toBe('Members only');
        expect(await entry.locator('img, a, [data-trip-file]').count()).toBe(0);
        expect(await entry.locator('[data-journal-entry-text]').innerText()).toBe('Above the clouds');
        expect(await entry.innerText()).toContain('Marta Vidal');
        for (const tab of [documents, journalTab(visitor.page)]) {
            expect(await tab.getByRole('button').count()).toBe(0);
            expect(await tab.locator('input, textarea').count()).toBe(0);
        }
        expect(signing).toEqual([]);
        expect(visitor.errors).toEqual([]);
        await visitor.page.screenshot({ path: `${shots}trip-files-members-only.png` });
    });
});
