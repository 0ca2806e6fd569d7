// The trip tabs Stages, Budget and Lists in Chromium against the real local backend: a stage plan imported
// (cancelled, then confirmed), imports failing half-way, budget amounts typed the local way, and check lists
// with two members.
import type { Browser, Page, Route } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { StagePlan } from '../../../planner/stores';
import type { ProjectRole } from '../../../cloud/types';
import { startCloudBed, type CloudBed } from '../../../cloud/browser/bed-build';
import { signedIn, type LocalBackend } from '../../../cloud/test/local-backend';
import { openPage } from '../../../tests/browser/browser';

let bed: CloudBed;
let backend: LocalBackend;
let browser: Browser;
const shots = new URL('../../../build-cloud-tests/shots/', import.meta.url).pathname;

const eventually = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 20_000 });

interface Bed {
    bed: {
        signIn(email: string, password: string): Promise<string | null>;
        createProject(name: string): Promise<string>;
        invite(projectId: string, email: string, role: ProjectRole): Promise<void>;
        setStagePlan(plan: StagePlan | null): void;
        show(projectId: string, canWrite: boolean): Promise<void>;
    };
}

beforeAll(async () => {
    bed = await startCloudBed('trip-tabs', ['trip-tabs']);
    ({ backend, browser } = bed);
});
afterAll(async () => {
    await bed?.close();
});

let users = 0;
/** A new user with a name, signed in on a fresh page of the bed. */
async function signedInPage(name: string): Promise<{ page: Page; errors: string[]; userId: string }> {
    const email = `user${++users}@example.org`;
    const client = await signedIn(backend, email, name);
    const { page, errors } = await openPage(browser, {
        baseURL: bed.pageUrl,
        viewport: { width: 1500, height: 1000 },
        // A locale of a 12-hour clock: the departure field shows one, and the arrival must read alike.
        locale: 'en-US',
    });
    await page.goto(`${bed.pageUrl}trip-tabs.html`);
    await page.waitForFunction(() => 'bed' in window);
    expect(await page.evaluate(([e, p]) => (window as unknown as Bed).bed.signIn(e, p), [email, `pw-${email}`])).toBe(
        null,
    );
    return { page, errors, userId: client.user.id };
}

const newProject = (page: Page, name: string) =>
    page.evaluate((n) => (window as unknown as Bed).bed.createProject(n), name);
const show = (page: Page, projectId: string, canWrite = true) =>
    page.evaluate(([id, write]) => (window as unknown as Bed).bed.show(id as string, write as boolean), [
        projectId,
        canWrite,
    ] as const);
const setPlan = (page: Page, plan: StagePlan | null) =>
    page.evaluate((p) => (window as unknown as Bed).bed.setStagePlan(p), plan);

const plan = (...hours: number[]): StagePlan => ({
    routeName: 'Pirineu',
    stages: hours.map((h, i) => ({
        startKm: i * 40.04,
        endKm: (i + 1) * 40.04,
        km: 40.04,
        gain: 812.4 + i,
        loss: 401.6,
        hours: h,
    })),
});

const stagesIn = async (projectId: string) =>
    (
        await backend.query(
            'select id, position, title, start_time::text, moving_hours::float from public.stages where project_id = $1 order by position, title',
            [projectId],
        )
    ).rows;

const stagesTab = (page: Page) => page.locator('[data-trip-tab="stages"]');
const budgetTab = (page: Page) => page.locator('[data-trip-tab="budget"]');
const listsTab = (page: Page) => page.locator('[data-trip-tab="lists"]');
const list = (page: Page, name: string) => listsTab(page).locator(`[data-list="${name}"]`);
const stageTitles = (page: Page) =>
    stagesTab(page)
        .locator('[data-stage-title]')
        .evaluateAll((fields) => fields.map((f) => (f as HTMLInputElement).value));
const notice = (page: Page, text: string | RegExp) => page.locator('[data-sonner-toast]').filter({ hasText: text });

/** Answers the next confirmation prompt and says what it asked. */
function answerPrompt(page: Page, accept: boolean): Promise<string> {
    return new Promise((resolve) =>
        page.once('dialog', async (dialog) => {
            resolve(dialog.message());
            await (accept ? dialog.accept() : dialog.dismiss());
        }),
    );
}

describe('stages', () => {
    it('imports a stage plan, asks before replacing it, and times each day with its stops', async () => {
        const { page, errors } = await signedInPage('Ana Puig');
        const projectId = await newProject(page, 'Pirineu');
        await show(page, projectId);

        const importButton = stagesTab(page).locator('[data-stages-import]');
        await stagesTab(page).getByText('Nothing here yet.').waitFor();
        expect(await importButton.isDisabled()).toBe(true);
        await stagesTab(page).getByText('Plan the stages first with the 🚩 tool of the editor.').waitFor();

        await setPlan(page, plan(5.5, 4.25, 6));
        await eventually(() => importButton.textContent()).toContain('Import from the stage planner (3)');
        let asked = false;
        page.once('dialog', () => (asked = true));
        await importButton.click();
        await eventually(stageTitles.bind(null, page)).toEqual(['Stage 1', 'Stage 2', 'Stage 3']);
        expect(asked).toBe(false);
        expect(await stagesIn(projectId)).toMatchObject([
            { position: 1, title: 'Stage 1', start_time: '08:00:00', moving_hours: 5.5 },
            { position: 2, title: 'Stage 2', moving_hours: 4.25 },
            { position: 3, title: 'Stage 3', moving_hours: 6 },
        ]);
        const first = stagesTab(page).locator('[data-stage="1"]');
        expect(await first.locator('[data-stage-summary]').innerText()).toBe(
            'km 0 → 40 · 40 km · +812 m / −402 m · 5h30 moving',
        );
        expect(await first.locator('[data-stage-arrival]').innerText()).toBe('01:30 PM');

        // A night departure, a half-hour break and an overnight stop that does not lengthen the day.
        await first.locator('[data-stage-departure]').fill('20:00');
        await first.locator('[data-stage-departure]').dispatchEvent('change');
        await first.locator('[data-stop-add]').click();
        await first.locator('[data-stop]').first().waitFor();
        await first.locator('[data-stop-minutes]').first().fill('30');
        await first.locator('[data-stop-minutes]').first().dispatchEvent('change');
        await eventually(() => first.locator('[data-stage-arrival]').innerText()).toBe('02:00 AM (+1)');
        await first.locator('[data-stop-add]').click();
        await eventually(() => first.locator('[data-stop]').count()).toBe(2);
        await first.locator('[data-stop-kind]').nth(1).selectOption('overnight');
        await first.locator('[data-stop-minutes]').nth(1).fill('');
        await first.locator('[data-stop-minutes]').nth(1).dispatchEvent('change');
        await first.locator('[data-stop-name]').nth(1).fill('Refugi de Colomina');
        await first.locator('[data-stop-name]').nth(1).dispatchEvent('change');
        await eventually(() => first.locator('[data-stage-arrival]').innerText()).toBe('02:00 AM (+1)');
        await eventually(() => first.locator('[data-stage-total]').innerText()).toBe('Total day: 6h00');
        await eventually(
            async () =>
                (
                    await backend.query(
                        'select kind, name, duration_min from public.stops where project_id = $1 order by created_at',
                        [projectId],
                    )
                ).rows,
        ).toEqual([
            { kind: 'rest', name: '', duration_min: 30 },
            { kind: 'overnight', name: 'Refugi de Colomina', duration_min: 0 },
        ]);
        expect((await stagesIn(projectId))[0].start_time).toBe('20:00:00');
        await page.screenshot({ path: `${shots}trip-stages.png` });

        // A new plan: Cancel keeps everything, OK replaces the stages.
        const before = await stagesIn(projectId);
        await setPlan(page, plan(3, 3));
        const cancelled = answerPrompt(page, false);
        await importButton.click();
        expect(await cancelled).toBe('Replace the current stages with the ones of the planner?');
        await page.waitForTimeout(300);
        expect(await stagesIn(projectId)).toEqual(before);
        expect(await stageTitles(page)).toEqual(['Stage 1', 'Stage 2', 'Stage 3']);

        const confirmed = answerPrompt(page, true);
        await importButton.click();
        await confirmed;
        await eventually(stageTitles.bind(null, page)).toEqual(['Stage 1', 'Stage 2']);
        const after = await stagesIn(projectId);
        expect(after.map((s) => [s.position, s.moving_hours])).toEqual([
            [1, 3],
            [2, 3],
        ]);
        expect(after.some((s) => before.some((b) => b.id === s.id))).toBe(false);
        expect(await stagesTab(page).locator('[data-stop]').count()).toBe(0);
        expect(errors).toEqual([]);
    });

    it('loses no stage when the import fails half-way, whether writing the new ones or removing the old', async () => {
        const { page, errors } = await signedInPage('Bru Serra');
        const projectId = await newProject(page, 'Half-way');
        await show(page, projectId);
        await setPlan(page, plan(2, 2, 2));
        await stagesTab(page).locator('[data-stages-import]').click();
        await eventually(stageTitles.bind(null, page)).toEqual(['Stage 1', 'Stage 2', 'Stage 3']);
        const stage2 = stagesTab(page).locator('[data-stage="2"] [data-stage-title]');
        await stage2.fill('Vall de Núria');
        await stage2.dispatchEvent('change');
        await eventually(async () => (await stagesIn(projectId))[1].title).toBe('Vall de Núria');
        const kept = await stagesIn(projectId);

        await setPlan(page, plan(1));
        const stagesUrl = /\/rest\/v1\/stages\?/;
        // The first request of the method is refused, as a backend that goes away half-way would.
        const refuseOnce = (method: string) => {
            let refused = false;
            return async (route: Route) => {
                if (refused || route.request().method() !== method) return route.fallback();
                refused = true;
                await route.fulfill({
                    status: 503,
                    contentType: 'application/json',
                    body: JSON.stringify({ code: 'XX000', message: `${method} refused`, details: null, hint: null }),
                });
            };
        };

        // First the new stages cannot be written, then the old ones cannot be removed after the new are in.
        for (const method of ['POST', 'DELETE']) {
            await page.route(stagesUrl, refuseOnce(method));
            const confirmed = answerPrompt(page, true);
            await stagesTab(page).locator('[data-stages-import]').click();
            await confirmed;
            await notice(page, `${method} refused`).waitFor();
            expect(await stagesIn(projectId)).toEqual(kept);
            expect(await stageTitles(page)).toEqual(['Stage 1', 'Vall de Núria', 'Stage 3']);
            expect(await stagesTab(page).locator('[data-stages-import]').isDisabled()).toBe(false);
            await page.screenshot({ path: `${shots}trip-stages-failed-${method.toLowerCase()}.png` });
            await page.unroute(stagesUrl);
        }
        expect(errors).toEqual([]);
    });
});

const budgetRows = async (projectId: string) =>
    (
        await backend.query(
            'select category, label, planned_amount::float, actual_amount::float, paid_by::text from public.budget_items where project_id = $1 order by created_at',
            [projectId],
        )
    ).rows;

describe('another project', () => {
    it('is shown by the same tabs, without what was shown or added for the first', async () => {
        const { page, errors } = await signedInPage('Gemma Font');
        const first = await newProject(page, 'First');
        const second = await newProject(page, 'Second');
        await show(page, first);
        await setPlan(page, plan(2, 3));
        await stagesTab(page).locator('[data-stages-import]').click();
        await eventually(stageTitles.bind(null, page)).toEqual(['Stage 1', 'Stage 2']);
        const entry = budgetTab(page).locator('[data-budget-entry]');
        await entry.locator('[data-budget-concept]').fill('Ferry');
        await entry.getByRole('button', { name: 'Add' }).click();
        await budgetTab(page).locator('[data-budget-item]').waitFor();
        await listsTab(page).locator('[data-list-new] input').fill('Food');
        await listsTab(page).locator('[data-list-new] button').click();
        await list(page, 'Food').waitFor();

        await show(page, second);
        await stagesTab(page).getByText('Nothing here yet.').waitFor();
        await budgetTab(page).getByText('Nothing here yet.').waitFor();
        expect(await stageTitles(page)).toEqual([]);
        expect(await list(page, 'Food').count()).toBe(0);

        await show(page, first);
        await eventually(stageTitles.bind(null, page)).toEqual(['Stage 1', 'Stage 2']);
        await eventually(() => budgetTab(page).locator('[data-budget-label]').inputValue()).toBe('Ferry');
        // A list is stored with its first item; one left empty was this view's only.
        expect(await list(page, 'Food').count()).toBe(0);
        expect(errors).toEqual([]);
    });
});

describe('budget', () => {
    it('reads "12,5" as 12.5, refuses what is not an amount, and sums what was paid and by whom', async () => {
        const { page, errors, userId } = await signedInPage('Carla Roig');
        const projectId = await newProject(page, 'Budget');
        await show(page, projectId);
        const entry = budgetTab(page).locator('[data-budget-entry]');

        await entry.locator('[data-budget-concept]').fill('  Hut night  ');
        await entry.locator('[data-budget-planned]').fill('12,5');
        await entry.getByRole('button', { name: 'Add' }).click();
        await eventually(() => budgetRows(projectId)).toEqual([
            { category: 'accommodation', label: 'Hut night', planned_amount: 12.5, actual_amount: null, paid_by: null },
        ]);
        await eventually(() => entry.locator('[data-budget-concept]').inputValue()).toBe('');

        await entry.locator('[data-budget-category]').selectOption('food');
        await entry.locator('[data-budget-concept]').fill('Dinner');
        await entry.locator('[data-budget-planned]').fill('abc');
        await entry.getByRole('button', { name: 'Add' }).click();
        await notice(page, '"abc" is not an amount').waitFor();
        expect(await budgetRows(projectId)).toHaveLength(1);
        expect(await entry.locator('[data-budget-planned]').inputValue()).toBe('abc');

        await entry.locator('[data-budget-planned]').fill('100');
        await entry.getByRole('button', { name: 'Add' }).click();
        await budgetTab(page).locator('[data-budget-section="food"]').waitFor();
        await entry.locator('[data-budget-category]').selectOption('fuel');
        await entry.locator('[data-budget-planned]').fill('50');
        await entry.getByRole('button', { name: 'Add' }).click();
        // Nothing is required: an empty row of gear.
        await entry.locator('[data-budget-category]').selectOption('gear');
        await entry.getByRole('button', { name: 'Add' }).click();
        await eventually(() => budgetTab(page).locator('[data-budget-item]').count()).toBe(4);

        const dinner = budgetTab(page).locator('[data-budget-section="food"] [data-budget-item]');
        await dinner.locator('[data-budget-amount="actual"]').fill('80');
        await dinner.locator('[data-budget-amount="actual"]').dispatchEvent('change');
        await dinner.locator('[data-budget-payer]').selectOption({ label: 'Carla Roig' });
        // A thousands mark is refused and the amount stays.
        await dinner.locator('[data-budget-amount="planned"]').fill('1.234,56');
        await dinner.locator('[data-budget-amount="planned"]').dispatchEvent('change');
        await notice(page, '"1.234,56" is not an amount').waitFor();
        expect(await dinner.locator('[data-budget-amount="planned"]').inputValue()).toBe('100');

        await eventually(() => budgetRows(projectId)).toEqual([
            { category: 'accommodation', label: 'Hut night', planned_amount: 12.5, actual_amount: null, paid_by: null },
            { category: 'food', label: 'Dinner', planned_amount: 100, actual_amount: 80, paid_by: userId },
            { category: 'fuel', label: null, planned_amount: 50, actual_amount: null, paid_by: null },
            { category: 'gear', label: null, planned_amount: null, actual_amount: null, paid_by: null },
        ]);
        const tile = (name: string) => budgetTab(page).locator(`[data-budget-tile="${name}"]`).innerText();
        const euros = (amount: number) =>
            page.evaluate(
                (a) => new Intl.NumberFormat(undefined, { style: 'currency', currency: 'EUR' }).format(a),
                amount,
            );
        expect(await tile('planned')).toContain(await euros(162.5));
        expect(await tile('actual')).toContain(await euros(80));
        expect(await tile('difference')).toContain(await euros(-20));
        expect(await budgetTab(page).locator('[data-budget-paid-by]').innerText()).toBe(
            `Paid by: Carla Roig ${await euros(80)}`,
        );
        expect(
            await budgetTab(page).locator('[data-budget-section="food"] [data-budget-section-sums]').innerText(),
        ).toBe(`${await euros(80)} / ${await euros(100)}`);
        await page.screenshot({ path: `${shots}trip-budget.png` });

        // Over the plan: the difference turns positive, with a plus.
        await dinner.locator('[data-budget-amount="actual"]').fill('130,25');
        await dinner.locator('[data-budget-amount="actual"]').dispatchEvent('change');
        await eventually(() => tile('difference')).toContain(`+${await euros(30.25)}`);
        expect(await budgetTab(page).locator('[data-over="true"]').count()).toBe(1);
        expect(errors).toEqual([]);
    });
});

async function addItem(page: Page, listName: string, label: string): Promise<void> {
    const count = await list(page, listName).locator('[data-list-item]').count();
    await list(page, listName).locator('[data-list-entry] input').fill(label);
    await list(page, listName).locator('[data-list-entry] button').click();
    await eventually(() => list(page, listName).locator('[data-list-item]').count()).toBe(count + 1);
}

describe('check lists', () => {
    it('keeps two lists with an assignee, shows names as text, and shows a viewer only lists with items', async () => {
        const { page, errors } = await signedInPage('Dolors Mas');
        const projectId = await newProject(page, 'Lists');
        const helper = await signedIn(backend, 'helper@example.org', 'Enric Vidal');
        const viewerEmail = 'viewer@example.org';
        const viewer = await signedIn(backend, viewerEmail, 'Fina Soler');
        await page.evaluate(
            ([id, a, b]) =>
                Promise.all([
                    (window as unknown as Bed).bed.invite(id, a, 'editor'),
                    (window as unknown as Bed).bed.invite(id, b, 'viewer'),
                ]),
            [projectId, 'helper@example.org', viewerEmail],
        );
        await helper.rpc('accept_invitations');
        await viewer.rpc('accept_invitations');
        await show(page, projectId);

        const labels = () => listsTab(page).locator('[data-list-label]').allInnerTexts();
        expect(await labels()).toEqual(['Gear', 'Luggage', 'Documentation', 'Bookings', 'Tasks']);

        await addItem(page, 'gear', 'Headlamp');
        await addItem(page, 'gear', '<img src=x onerror="window.hit=1">Rope');
        const newList = listsTab(page).locator('[data-list-new]');
        expect(await newList.getByRole('button', { name: 'Add' }).isDisabled()).toBe(true);
        await newList.locator('input').fill('Gear');
        await newList.getByRole('button', { name: 'Add' }).click();
        await newList.locator('input').fill('<b>Bikes</b>');
        await newList.getByRole('button', { name: 'Add' }).click();
        expect(await labels()).toEqual(['Gear', 'Luggage', 'Documentation', 'Bookings', 'Tasks', '<b>Bikes</b>']);
        await addItem(page, '<b>Bikes</b>', 'Spare tube');
        await addItem(page, '<b>Bikes</b>', 'Chain oil');

        const bikes = list(page, '<b>Bikes</b>');
        await bikes.locator('[data-list-assignee]').nth(1).selectOption({ label: 'Enric Vidal' });
        await bikes.locator('[data-list-done]').first().check();
        await eventually(() => bikes.locator('[data-list-count]').innerText()).toBe('1/2 done');
        expect(await list(page, 'gear').locator('[data-list-count]').innerText()).toBe('0/2 done');
        expect(await list(page, 'gear').locator('[data-list-item-label]').nth(1).innerText()).toBe(
            '<img src=x onerror="window.hit=1">Rope',
        );
        expect(await page.evaluate(() => 'hit' in window)).toBe(false);
        expect(
            await bikes
                .locator('[data-list-assignee]')
                .nth(1)
                .evaluate((s: HTMLSelectElement) => s.selectedOptions[0].text),
        ).toBe('Enric Vidal');
        expect(
            await bikes
                .locator('[data-list-assignee]')
                .first()
                .evaluate((s: HTMLSelectElement) => s.selectedOptions[0].text),
        ).toBe('Responsible');
        await eventually(
            async () =>
                (
                    await backend.query(
                        'select list_name, label, position, done, assignee::text from public.checklist_items where project_id = $1 order by list_name, position',
                        [projectId],
                    )
                ).rows,
        ).toEqual([
            { list_name: '<b>Bikes</b>', label: 'Spare tube', position: 1, done: true, assignee: null },
            { list_name: '<b>Bikes</b>', label: 'Chain oil', position: 2, done: false, assignee: helper.user.id },
            { list_name: 'gear', label: 'Headlamp', position: 1, done: false, assignee: null },
            {
                list_name: 'gear',
                label: '<img src=x onerror="window.hit=1">Rope',
                position: 2,
                done: false,
                assignee: null,
            },
        ]);
        await page.screenshot({ path: `${shots}trip-lists.png` });
        expect(errors).toEqual([]);

        // The viewer sees the two lists with items, and can change nothing.
        const { page: viewerPage } = await openPage(browser, {
            baseURL: bed.pageUrl,
            viewport: { width: 1500, height: 1000 },
        });
        await viewerPage.goto(`${bed.pageUrl}trip-tabs.html`);
        await viewerPage.waitForFunction(() => 'bed' in window);
        await viewerPage.evaluate(
            ([e, p]) => (window as unknown as Bed).bed.signIn(e, p),
            [viewerEmail, `pw-${viewerEmail}`],
        );
        await show(viewerPage, projectId, false);
        await eventually(() => listsTab(viewerPage).locator('[data-list-label]').allInnerTexts()).toEqual([
            'Gear',
            '<b>Bikes</b>',
        ]);
        expect(
            await listsTab(viewerPage).locator('[data-list-entry], [data-list-new], [data-list-delete]').count(),
        ).toBe(0);
        expect(
            await listsTab(viewerPage).locator('[data-list-done]:enabled, [data-list-assignee]:enabled').count(),
        ).toBe(0);
        expect(await stagesTab(viewerPage).locator('[data-stages-import]').count()).toBe(0);
        expect(await budgetTab(viewerPage).locator('[data-budget-entry]').count()).toBe(0);
        await viewerPage.screenshot({ path: `${shots}trip-viewer.png` });
    });
});
