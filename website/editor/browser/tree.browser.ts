import type { Page } from 'playwright-core';
import { describe, expect, it, vi } from 'vitest';
import { useBed } from '../../tests/browser/bed';
import { loadTexts, shots, startTestBed } from './bed';

const bed = useBed(startTestBed);

const point = (lat: number, lon: number) => `<trkpt lat="${lat}" lon="${lon}"><ele>100</ele></trkpt>`;
const segment = (lat: number) => `<trkseg>${point(lat, 14)}${point(lat + 0.001, 14)}</trkseg>`;
const gpx = (name: string, body: string) =>
    `<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"><metadata><name>${name}</name></metadata>${body}</gpx>`;
const wpt = (name: string) => `<wpt lat="46" lon="14"><name>${name}</name></wpt>`;

/** Alpha: tracks A0 (two segments) and A1, waypoints a0 and a1. Beta: track B0, waypoint b0. */
const ALPHA = gpx(
    'Alpha',
    `${wpt('a0')}${wpt('a1')}<trk><name>A0</name>${segment(46)}${segment(46.1)}</trk><trk><name>A1</name>${segment(46.2)}</trk>`,
);
const BETA = gpx('Beta', `${wpt('b0')}<trk><name>B0</name>${segment(47)}</trk>`);

interface Shape {
    order: string[];
    files: Record<string, { tracks: string[]; waypoints: string[] }>;
}

function shape(page: Page): Promise<Shape> {
    return page.evaluate(() => {
        const t = window.treeTest;
        const order: string[] = t.get(t.appSettings.fileOrder);
        const files: Shape['files'] = {};
        for (const id of order) {
            const file = t.fileStateCollection.getFile(id)!;
            files[file.metadata.name!] = {
                tracks: file.trk.map((track: any) => `${track.name ?? '-'}:${track.trkseg.length}`),
                waypoints: file.wpt.map((w: any) => w.name),
            };
        }
        return { order: order.map((id) => t.fileStateCollection.getFile(id)!.metadata.name!), files };
    });
}

const patchIndex = (page: Page) =>
    page.evaluate(() => window.treeTest.get(window.treeTest.fileActionManager.patchIndex));

async function openTree(): Promise<Page> {
    const page = await bed.open();
    await loadTexts(page, [
        { name: 'alpha.gpx', text: ALPHA },
        { name: 'beta.gpx', text: BETA },
    ]);
    // Selecting parts opens every node above them; the nodes stay open afterwards.
    await page.evaluate(() => {
        const { selection, items } = window.treeTest;
        selection.set([
            new items.ListTrackSegmentItem('gpx-0', 0, 0),
            new items.ListTrackSegmentItem('gpx-1', 0, 0),
            new items.ListWaypointItem('gpx-0', 0),
            new items.ListWaypointItem('gpx-1', 0),
        ]);
    });
    for (const id of ['gpx-0-track-0--1', 'gpx-1-track-0--0', 'gpx-0-waypoint-1', 'gpx-1-waypoint-0']) {
        await page.locator(`[data-item="${id}"]`).waitFor({ timeout: 10_000 });
    }
    await page.evaluate(() => window.treeTest.selection.set([]));
    return page;
}

/** Drags one row onto another (upper or lower half), as a user does with the mouse. */
async function drag(
    page: Page,
    from: string,
    to: string,
    half: 'upper' | 'lower' = 'upper',
    follow = false,
): Promise<void> {
    const source = (await page.locator(`[data-item="${from}"]`).boundingBox())!;
    const target = async () => {
        const box = (await page.locator(`[data-item="${to}"]`).boundingBox())!;
        return { x: box.x + box.width / 2, y: box.y + (half === 'upper' ? box.height * 0.25 : box.height * 0.75) };
    };
    const start = await target();
    await page.mouse.move(source.x + source.width / 2, source.y + source.height / 2);
    await page.mouse.down();
    await page.mouse.move(source.x + source.width / 2, source.y + source.height / 2 + 6, { steps: 3 });
    await page.mouse.move(start.x, start.y, { steps: 12 });
    // Into another list, rows below the dragged one move up as its placeholder leaves: follow the target.
    const end = follow ? await target() : start;
    await page.mouse.move(end.x, end.y + 1, { steps: 2 });
    // The list ignores the pointer for a moment after each move of the placeholder, so a quick drag can end
    // before it reached the target's list: rest there as a user does until it has (a refused drop never does).
    for (let rest = 0; rest < 20 && !(await placeholderBeside(page, to)); rest++) {
        await page.waitForTimeout(50);
        const at = follow ? await target() : end;
        await page.mouse.move(at.x, at.y + 1 + (rest % 2));
    }
    await page.mouse.up();
}

/** Whether the dragged row's placeholder stands in the list that holds the target row itself. */
function placeholderBeside(page: Page, to: string): Promise<boolean> {
    return page.evaluate((to) => {
        const ghost = document.querySelector('.sortable-ghost');
        const row = document.querySelector(`[data-item="${to}"]`);
        if (!ghost?.parentElement || !row) return false;
        // The row must be the sibling's own row, not one in a list nested within it.
        const ownRow = (item: Element) => (item.matches('[data-item]') ? item : item.querySelector('[data-item]'));
        return [...ghost.parentElement.children].some((child) => child !== ghost && ownRow(child) === row);
    }, to);
}

describe('drag and drop in the file tree', () => {
    it.each([
        {
            name: 'a waypoint into another file waypoints',
            from: 'gpx-0-waypoint-1',
            to: 'gpx-1-waypoint-0',
            expect: (s: Shape) => {
                expect(s.files.Alpha.waypoints).toEqual(['a0']);
                expect([...s.files.Beta.waypoints].sort()).toEqual(['a1', 'b0']);
            },
        },
        {
            name: 'a whole waypoint group onto another group',
            from: 'gpx-0-waypoints',
            to: 'gpx-1-waypoints',
            expect: (s: Shape) => {
                expect(s.files.Alpha.waypoints).toEqual([]);
                expect(s.files.Beta.waypoints).toEqual(['b0', 'a0', 'a1']);
            },
        },
        {
            name: 'a track into the files list, where it becomes a file',
            from: 'gpx-0-track-1',
            // A row above the dragged one: rows below it move up as its placeholder leaves.
            to: 'gpx-0',
            expect: (s: Shape) => {
                expect(s.files.Alpha.tracks).toEqual(['A0:2']);
                expect(s.order, JSON.stringify(s)).toHaveLength(3);
                expect(
                    Object.values(s.files)
                        .flatMap((file) => file.tracks)
                        .sort(),
                ).toEqual(['A0:2', 'A1:1', 'B0:1']);
            },
        },
        {
            name: "a track onto another file's tracks",
            from: 'gpx-0-track-1',
            to: 'gpx-1-track-0',
            follow: true,
            expect: (s: Shape) => {
                expect(s.files.Alpha.tracks).toEqual(['A0:2']);
                expect([...s.files.Beta.tracks].sort()).toEqual(['A1:1', 'B0:1']);
            },
        },
        {
            name: 'a segment onto another track',
            from: 'gpx-0-track-0--1',
            to: 'gpx-1-track-0--0',
            follow: true,
            expect: (s: Shape) => {
                expect(s.files.Alpha.tracks).toEqual(['A0:1', 'A1:1']);
                expect(s.files.Beta.tracks).toEqual(['B0:2']);
            },
        },
    ])('allowed: $name, as one undo step', async (drop) => {
        const page = await openTree();
        const before = await shape(page);
        const index = await patchIndex(page);
        await drag(page, drop.from, drop.to, 'upper', 'follow' in drop && drop.follow);
        await page.waitForFunction(
            (index) => window.treeTest.get(window.treeTest.fileActionManager.patchIndex) === index + 1,
            index,
        );
        await page.evaluate(() => window.treeTest.fileActionManager.whenIdle());
        // Each file's state follows the database on its own, so the two ends of a move may arrive apart.
        await vi.waitFor(async () => drop.expect(await shape(page)), { timeout: 10_000, interval: 100 });
        await page.evaluate(() => window.treeTest.fileActionManager.undo());
        await page.evaluate(() => window.treeTest.fileActionManager.whenIdle());
        await vi.waitFor(async () => expect((await shape(page)).files).toEqual(before.files), {
            timeout: 10_000,
            interval: 100,
        });
        await page.context().close();
    });

    it.each([
        { name: 'a file into a tracks list', from: 'gpx-0', to: 'gpx-1-track-0', list: 'tracks' as const },
        {
            name: 'a segment into the waypoints',
            from: 'gpx-0-track-0--1',
            to: 'gpx-1-waypoint-0',
            list: 'waypoints' as const,
        },
        {
            name: 'a waypoint into a tracks list',
            from: 'gpx-0-waypoint-0',
            to: 'gpx-1-track-0',
            list: 'tracks' as const,
        },
    ])('refused: $name leaves that list as it was', async (drop) => {
        const page = await openTree();
        const before = await shape(page);
        await drag(page, drop.from, drop.to);
        await page.waitForTimeout(400);
        // The pointer is also over lists that may take the item (the files list, the item's own list).
        const after = await shape(page);
        expect(after.files.Beta[drop.list]).toEqual(before.files.Beta[drop.list]);
        await page.context().close();
    });

    it('reorders files without an undo step', async () => {
        const page = await openTree();
        const index = await patchIndex(page);
        await drag(page, 'gpx-1', 'gpx-0');
        await page.waitForFunction(() => {
            const t = window.treeTest;
            return t.get(t.appSettings.fileOrder)[0] === 'gpx-1';
        });
        expect(await patchIndex(page)).toBe(index);
        await page.screenshot({ path: `${shots}tree-reordered.png` });
        await page.context().close();
    });
});

describe('metadata and style popovers', () => {
    it('saves a file name and description in one step; the single track takes the name', async () => {
        const page = await bed.open();
        await loadTexts(page, [{ name: 'beta.gpx', text: BETA }]);
        await page.locator('[data-item="gpx-0"]').click();
        await page.waitForFunction(() =>
            window.treeTest.get(window.treeTest.selection).has(new window.treeTest.items.ListFileItem('gpx-0')),
        );
        await page.locator('[data-item="gpx-0"]').click({ button: 'right' });
        await page.getByRole('menuitem', { name: 'Info...' }).click();
        await page.locator('[data-field=name]').fill('Renamed');
        await page.locator('[data-field=description]').fill('A description');
        const index = await patchIndex(page);
        await page.getByRole('button', { name: 'Save' }).click();
        await page.waitForFunction(
            () => window.treeTest.fileStateCollection.getFile('gpx-0')!.metadata.name === 'Renamed',
        );
        const file = await page.evaluate(() => {
            const f = window.treeTest.fileStateCollection.getFile('gpx-0')!;
            return { desc: f.metadata.desc, track: f.trk[0].name };
        });
        expect(file).toEqual({ desc: 'A description', track: 'Renamed' });
        expect(await patchIndex(page)).toBe(index + 1);
        await page.context().close();
    });

    it('changes only the width of the selection', async () => {
        const page = await bed.open();
        await loadTexts(page, [{ name: 'alpha.gpx', text: ALPHA }]);
        await page.evaluate(() => window.treeTest.selection.selectFile('gpx-0'));
        await page.locator('[data-item="gpx-0"]').click({ button: 'right' });
        await page.getByRole('menuitem', { name: 'Appearance...' }).click();
        const save = page.getByRole('button', { name: 'Save' });
        expect(await save.isDisabled()).toBe(true);
        // The popover starts over on every selection notice; let the opening ones pass.
        await page.waitForTimeout(300);
        await page.locator('[data-field=width]').fill('8');
        await save.click();
        await page.waitForFunction(
            () => window.treeTest.fileStateCollection.getFile('gpx-0')!.trk[0].getStyle()?.['gpx_style:width'] === 8,
        );
        const styles = await page.evaluate(() =>
            window.treeTest.fileStateCollection.getFile('gpx-0')!.trk.map((t: any) => t.getStyle()),
        );
        expect(styles).toEqual([{ 'gpx_style:width': 8 }, { 'gpx_style:width': 8 }]);
        await page.screenshot({ path: `${shots}tree-style.png` });
        await page.context().close();
    });
});

describe('selection by click', () => {
    const GAMMA = gpx('Gamma', `<trk><name>C0</name>${segment(48)}</trk>`);
    const selected = (page: Page) =>
        page.evaluate(() => {
            const t = window.treeTest;
            return t
                .get(t.selection)
                .getSelected()
                .map((item: { getFullId(): string }) => item.getFullId());
        });

    it.each([
        ['the horizontal bar', '?bar'],
        ['the vertical tree', ''],
    ])('in %s, each clicked file is selected and stays selected', async (_, query) => {
        const page = await bed.open(query);
        await loadTexts(page, [
            { name: 'alpha.gpx', text: ALPHA },
            { name: 'beta.gpx', text: BETA },
            { name: 'gamma.gpx', text: GAMMA },
        ]);
        // Onwards (right or down), back, and on again: the list must never fall back to the file it left.
        for (const id of ['gpx-0', 'gpx-1', 'gpx-2', 'gpx-0', 'gpx-2', 'gpx-1']) {
            await page.locator(`[data-item="${id}"]`).first().click();
            await expect.poll(() => selected(page)).toEqual([id]);
            await page.waitForTimeout(400);
            expect(await selected(page)).toEqual([id]);
            await expect
                .poll(() => page.evaluate(() => document.querySelectorAll('.sortable-selected[data-id]').length))
                .toBe(1);
        }
        await page.screenshot({ path: `${shots}clicked-files${query ? '-bar' : '-tree'}.png` });
        await page.context().close();
    });
});
