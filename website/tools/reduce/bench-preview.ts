// Benchmark: the reduce tool's preview on the 100,000-point track, on the real map in headless Chromium:
// the simplification when the panel opens, and single slider steps (filter, lines, source update) until
// the map has drawn them. Prints figures; asserts nothing.
import { generateTrack, POINTS } from '../../../gpx/bench/generated-track';
import { idle, startTestBed } from '../../map/browser/browser';

const STEPS: [number, number][] = [
    [50, 51],
    [51, 50],
    [0, 1],
    [99, 100],
];
const bed = await startTestBed();
try {
    const page = await bed.open({ query: '&files=1' });
    await page.waitForFunction(() => window.mapTest.fileActions !== undefined);
    // tsx names the functions it hands to the page with a helper the page lacks.
    await page.evaluate('globalThis.__name = (f) => f');
    await page.evaluate(async (gpx) => {
        const { loadFiles } = window.mapTest;
        const map = window.mapTest.maplibre!;
        const [id] = await loadFiles([
            { name: 'ride.gpx', size: gpx.length, arrayBuffer: async () => new TextEncoder().encode(gpx).buffer },
        ]);
        await new Promise<void>((resolve) => {
            const check = () => (map.getLayer(id) && map.loaded() ? resolve() : map.once('idle', check));
            check();
        });
    }, generateTrack());
    await idle(page);
    const opened = await page.evaluate(async () => {
        const [{ ReducePreview }, { tolerance, toleranceAt }] = await window.mapTest.reduceTool();
        tolerance.set(toleranceAt(50));
        const start = performance.now();
        const preview = new ReducePreview();
        await Promise.resolve();
        const ms = performance.now() - start;
        window.testScratch = { preview, tolerance, toleranceAt };
        let current = 0;
        preview.currentPoints.subscribe((n: number) => (current = n))();
        return { ms, current };
    });
    console.log(
        `${POINTS.toLocaleString('en')} points: simplified at 0.1 m when the panel opens in ${opened.ms.toFixed(0)} ms (${opened.current.toLocaleString('en')} kept at 31.6 m)`,
    );
    await idle(page);
    for (const [from, to] of STEPS) {
        const step = await page.evaluate(
            async ([a, b]) => {
                const { preview, tolerance, toleranceAt } = window.testScratch;
                const m = window.mapTest.maplibre!;
                tolerance.set(toleranceAt(a));
                await new Promise<void>((resolve) => (m.loaded() ? resolve() : m.once('idle', () => resolve())));
                const start = performance.now();
                tolerance.set(toleranceAt(b));
                const updated = performance.now() - start;
                await new Promise<void>((resolve) => {
                    const check = () =>
                        m.isSourceLoaded('simplified') && m.loaded() ? resolve() : m.once('idle', check);
                    m.once('idle', check);
                });
                let current = 0;
                preview.currentPoints.subscribe((n: number) => (current = n))();
                return { updated, drawn: performance.now() - start, current };
            },
            [from, to],
        );
        console.log(
            `slider ${from} → ${to}: preview updated (filter, lines, source data) in ${step.updated.toFixed(1)} ms, ` +
                `drawn after ${step.drawn.toFixed(0)} ms; ${step.current.toLocaleString('en')} points kept`,
        );
    }
    await page.context().close();
} finally {
    await bed.close();
}
