// Benchmark: the built editor in headless Chromium with generated rides (100,000 points, or the sizes of
// `BENCH_POINTS`) and the largest real fixture. Prints, beside a trivial interface action measured in the same
// run (opening a menu): open until drawn with statistics and the longest main-thread task meanwhile, the
// page's memory then, reverse until map and statistics show it (checked on every frame, and by the page's own
// marks; and until the profile does too) and how many times map sources were given data meanwhile, the same
// for its undo, both again with the routing tool closed (redo, then undo), the elevation profile shown after a
// click on the file, and the export of all files until its text is saved; with several sizes, a table of how each
// step grows with the points. Asserts nothing.
// Build the site first (npm run build -w website); `npm run bench:editor -w website` does both.
import { mkdtempSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { generateTrack, POINTS } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { startStaticServer } from '../../serve/static-server.js';
import { launchBrowser, openPage } from '../../tests/browser/browser';
import { type EditTimes, observePage } from './bench-page';

/** A GPX file on disk: the bench drops it as a file manager does, a file the page reads from disk. */
interface GPXPath {
    name: string;
    path: string;
}

const RUNS = Number(process.env.BENCH_RUNS ?? 3);
// BENCH_ROOT measures another build (a copy of an earlier one) beside this one's figures.
const root = process.env.BENCH_ROOT ?? fileURLToPath(new URL('../../build', import.meta.url));
// BENCH_FILES=real or =generated runs one kind only; BENCH_POINTS gives the generated rides' sizes.
const FILES = process.env.BENCH_FILES ?? 'generated,real';
const SIZES = (process.env.BENCH_POINTS ?? String(POINTS)).split(',').map(Number);
/** The longest any step may take before the run fails: a million points on a loaded machine take minutes. */
const STEP_LIMIT_MS = 600_000;

function largestRealFixture(): GPXPath {
    const [name] = readdirSync(realGPXDir)
        .filter((entry) => entry.endsWith('.gpx'))
        .sort((a, b) => statSync(join(realGPXDir, b)).size - statSync(join(realGPXDir, a)).size);
    return { name, path: join(realGPXDir, name) };
}

function generatedTrackFile(points: number): GPXPath & { points: number } {
    const path = join(mkdtempSync(join(tmpdir(), 'tramvale-bench-')), 'generated.gpx');
    writeFileSync(path, generateTrack(points));
    return { name: 'generated.gpx', path, points };
}

async function dropTimed(page: Page, file: GPXPath): Promise<{ ms: number; longest: number }> {
    // A file read from disk, as a dropped one is: a file made in the page from text would be read back
    // through the browser's blob store, which takes several times as long as the disk.
    await page.evaluate(() => {
        const input = document.createElement('input');
        input.type = 'file';
        input.id = 'bench-file';
        input.hidden = true;
        document.body.append(input);
    });
    await page.setInputFiles('#bench-file', file.path);
    return page.evaluate(async () => {
        const w = (window.testScratch ??= {});
        const distance = w.__chip('distance');
        const input = document.getElementById('bench-file') as HTMLInputElement;
        const transfer = new DataTransfer();
        transfer.items.add(input.files![0]);
        input.remove();
        const start = performance.now();
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, cancelable: true, bubbles: true }));
        const ms = await w.__until(() => w.__opened(start, distance), start);
        const longest = Math.max(0, ...w.__longTasks.filter((t: any) => t.start >= start).map((t: any) => t.duration));
        return { ms, longest };
    });
}

/**
 * From a press (pointer or key) until the elevation chip and the map show the change, and until the profile does
 * too. The time counts from the moment the page receives the event.
 */
async function editTimed(page: Page, act: () => Promise<void>): Promise<EditTimes> {
    await page.evaluate(() => window.testScratch.__timeEdit());
    await act();
    return page.evaluate(() => window.testScratch.__editTimes());
}

/** From the press on the export dialog's Download until the text of every open file is saved. */
async function exported(page: Page): Promise<number> {
    await page.keyboard.press('Control+Shift+S');
    const download = page.locator('[data-export-dialog] button', { hasText: /Download/ });
    await download.waitFor();
    await page.evaluate(() => {
        const w = (window.testScratch ??= {});
        w.__saved = undefined;
        w.__timed = w.__afterInput(() => w.__saved !== undefined);
    });
    await download.click();
    const [ms] = await page.evaluate(() => window.testScratch.__timed);
    await page.locator('[data-export-dialog]').waitFor({ state: 'detached' });
    return ms;
}

/** The page's JavaScript heap in use after a garbage collection, in MB (the workers' not counted). */
async function heapMegabytes(page: Page): Promise<number> {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize } = await cdp.send('Runtime.getHeapUsage');
    await cdp.detach();
    return usedSize / 1024 / 1024;
}

async function menuOpened(page: Page): Promise<number> {
    const trigger = page.getByRole('menuitem', { name: 'Edit', exact: true });
    await page.evaluate(() => window.testScratch.__timeMenu());
    await trigger.click();
    const [ms] = await page.evaluate(() => window.testScratch.__timed);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.querySelector('[role=menu]') === null);
    return ms;
}

/** With BENCH_PROFILE set, a CPU profile of each timed step: its functions with the most self time. */
async function profiled<T>(page: Page, label: string, step: () => Promise<T>): Promise<T> {
    if (!process.env.BENCH_PROFILE) return step();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
    const result = await step();
    const { profile } = await cdp.send('Profiler.stop');
    const self = new Map<string, number>();
    const deltas = profile.timeDeltas ?? [];
    const byId = new Map(profile.nodes.map((node) => [node.id, node]));
    (profile.samples ?? []).forEach((id, k) => {
        const { functionName, url, lineNumber } = byId.get(id)!.callFrame;
        const key = `${functionName || '(anonymous)'} ${url.split('/').at(-1)}:${lineNumber + 1}`;
        self.set(key, (self.get(key) ?? 0) + (deltas[k + 1] ?? 0) / 1000);
    });
    console.log(`  profile of ${label}, self time:`);
    for (const [key, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25))
        console.log(`    ${ms.toFixed(0).padStart(7)} ms  ${key}`);
    await cdp.detach();
    return result;
}

/**
 * How each step grows with the points: its median time, and beside it the growth from the size before
 * divided by the growth of the points (above 1, the step grows faster than the points).
 */
function printGrowth(rows: typeof growth): void {
    const steps = ['open', 'reverse', 'undo', 'export'] as const;
    console.log(
        '\n| points | reference (menu) | ' + steps.map((step) => `${step} | × points`).join(' | ') + ' | heap MB |',
    );
    console.log('|---|---|' + steps.map(() => '---|---|').join('') + '---|');
    rows.forEach((row, k) => {
        const before = rows[k - 1];
        const cells = steps.map((step) => {
            const relative = before ? (row[step] / before[step] / (row.points / before.points)).toFixed(2) : '';
            return `${row[step].toFixed(0)} ms | ${relative}`;
        });
        console.log(`| ${row.points} | ${row.menu.toFixed(0)} ms | ${cells.join(' | ')} | ${row.memory.toFixed(0)} |`);
    });
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const format = (values: number[]) =>
    `${median(values).toFixed(0)} ms (runs: ${values.map((v) => v.toFixed(0)).join(', ')})`;

const tracks = FILES.includes('generated') ? SIZES.map(generatedTrackFile) : [];
const real = largestRealFixture();
const server = await startStaticServer({ root });
const browser = await launchBrowser();
/** Each generated ride's medians, for the table of growth. */
const growth: {
    points: number;
    menu: number;
    open: number;
    reverse: number;
    undo: number;
    export: number;
    memory: number;
}[] = [];
try {
    const files: (GPXPath & { points?: number })[] = [...tracks, ...(FILES.includes('real') ? [real] : [])];
    for (const file of files) {
        const figures = {
            menu: [] as number[],
            open: [] as number[],
            longest: [] as number[],
            reverse: [] as number[],
            reverseMarked: [] as number[],
            reverseProfile: [] as number[],
            undo: [] as number[],
            undoMarked: [] as number[],
            undoProfile: [] as number[],
            reverseSent: [] as number[],
            undoSent: [] as number[],
            redoClosed: [] as number[],
            undoClosed: [] as number[],
            closedSent: [] as number[],
            profile: [] as number[],
            export: [] as number[],
            memory: [] as number[],
        };
        for (let run = 0; run < RUNS; run++) {
            const { page } = await openPage(browser, {
                baseURL: server.url,
                viewport: { width: 1280, height: 800 },
                acceptDownloads: true,
            });
            await page.addInitScript(observePage, STEP_LIMIT_MS);
            // tsx names the functions it hands to the page with a helper the page lacks.
            await page.addInitScript('globalThis.__name = (f) => f');
            await page.goto('/app');
            await page.locator('[data-page="editor"] header').waitFor();
            await page.waitForFunction(() => window.testScratch?.__mapDrawn !== undefined);
            await page.waitForFunction(() => window.testScratch.__settled(1000), undefined, { polling: 100 });
            figures.menu.push(await menuOpened(page));

            const opened = await profiled(page, 'open', () => dropTimed(page, file));
            figures.open.push(opened.ms);
            figures.longest.push(opened.longest);
            figures.memory.push(await heapMegabytes(page));
            await page.waitForTimeout(500);

            await page.locator('[data-tool-button="0"]').click();
            const reverse = page.locator('[data-routing-panel] button', { hasText: 'Reverse' });
            await reverse.waitFor();
            await page.waitForFunction(() => window.testScratch.__mapDrawn());
            await page.waitForTimeout(500);
            const reversed = await profiled(page, 'reverse', () =>
                editTimed(page, () => reverse.click({ timeout: STEP_LIMIT_MS })),
            );
            figures.reverse.push(reversed.shown);
            figures.reverseMarked.push(reversed.marked);
            figures.reverseProfile.push(reversed.profile);
            figures.reverseSent.push(reversed.sent);
            await page.waitForTimeout(500);
            const undone = await profiled(page, 'undo', () => editTimed(page, () => page.keyboard.press('Control+z')));
            figures.undo.push(undone.shown);
            figures.undoMarked.push(undone.marked);
            figures.undoProfile.push(undone.profile);
            figures.undoSent.push(undone.sent);
            await page.keyboard.press('Escape');
            await page.locator('[data-tool-panel]').waitFor({ state: 'detached' });
            await page.waitForTimeout(500);
            // The same reverse and undo with the routing tool closed: a redo, then an undo.
            for (const [keys, times] of [
                ['Control+Shift+z', figures.redoClosed],
                ['Control+z', figures.undoClosed],
            ] as const) {
                const edit = await profiled(page, keys, () => editTimed(page, () => page.keyboard.press(keys)));
                times.push(edit.marked);
                figures.closedSent.push(edit.sent);
                await page.waitForTimeout(500);
            }

            // The profile of the file when it is selected again: select nothing first, then click the file.
            await page.evaluate(() => (window.testScratch.__cleared = window.testScratch.__profileFirst()));
            const entry = page.locator('[data-item="gpx-0"]').first();
            await entry.click({ modifiers: ['Control'] });
            await page.waitForFunction(() => window.testScratch.__profileFirst() !== window.testScratch.__cleared);
            await page.waitForTimeout(500);
            await page.evaluate(() => {
                const w = (window.testScratch ??= {});
                w.__before = { profile: w.__profileFirst() };
            });
            await page.evaluate(() => {
                const w = (window.testScratch ??= {});
                w.__timed = w.__afterInput(() => w.__profileFirst() !== w.__before.profile);
            });
            await entry.click();
            figures.profile.push((await page.evaluate(() => window.testScratch.__timed))[0]);
            await page.waitForTimeout(500);
            figures.export.push(await profiled(page, 'export', () => exported(page)));
            await page.context().close();
        }
        const label = file.points
            ? `generated track, ${file.points.toLocaleString('en')} points`
            : `${file.name} (largest real fixture)`;
        console.log(`${label}, median of ${RUNS} runs`);
        console.log(`  reference: Edit menu opened          ${format(figures.menu)}`);
        console.log(`  open until drawn with statistics     ${format(figures.open)}`);
        console.log(`  longest main-thread task while open  ${format(figures.longest)}`);
        console.log(`  reverse until map and statistics     ${format(figures.reverse)}`);
        console.log(`    by the page's marks                ${format(figures.reverseMarked)}`);
        console.log(`    and until the profile too          ${format(figures.reverseProfile)}`);
        console.log(`  undo until map and statistics        ${format(figures.undo)}`);
        console.log(`    by the page's marks                ${format(figures.undoMarked)}`);
        console.log(`    and until the profile too          ${format(figures.undoProfile)}`);
        console.log(
            `  map sources given data, reverse/undo ${figures.reverseSent.join(', ')} / ${figures.undoSent.join(', ')}`,
        );
        console.log(`  tool closed: redo by the page's marks ${format(figures.redoClosed)}`);
        console.log(`    undo by the page's marks           ${format(figures.undoClosed)}`);
        console.log(`    map sources given data, each       ${figures.closedSent.join(', ')}`);
        console.log(`  profile shown after a click          ${format(figures.profile)}`);
        console.log(`  export until its text is saved       ${format(figures.export)}`);
        console.log(`  page's heap after open, MB           ${median(figures.memory).toFixed(0)}`);
        if (file.points) {
            const { menu, open, reverseMarked, undoMarked, memory } = figures;
            growth.push({
                points: file.points,
                menu: median(menu),
                open: median(open),
                reverse: median(reverseMarked),
                undo: median(undoMarked),
                export: median(figures.export),
                memory: median(memory),
            });
        }
    }
    if (growth.length > 1) printGrowth(growth);
} finally {
    await browser.close();
    await server.close();
}
