// Benchmark: the 100,000-point track from `loadFiles` until the map has drawn it, and one redraw of its
// layer after an edit, on the real map in headless Chromium. Prints figures; asserts nothing.
import { generateTrack, POINTS } from '../../../gpx/bench/generated-track';
import { idle, startTestBed } from './browser';

const RUNS = 3;
const bed = await startTestBed();
const text = generateTrack();
try {
    for (let run = 1; run <= RUNS; run++) {
        const page = await bed.open({ query: '&files=1' });
        await page.waitForFunction(() => window.mapTest.fileActions !== undefined);
        // tsx names the functions it hands to the page with a helper the page lacks.
        await page.evaluate('globalThis.__name = (f) => f');
        const loaded = await page.evaluate(async (gpx) => {
            const { loadFiles, maplibre } = window.mapTest;
            const m = maplibre!;
            const start = performance.now();
            const [id] = await loadFiles([
                { name: 'ride.gpx', size: gpx.length, arrayBuffer: async () => new TextEncoder().encode(gpx).buffer },
            ]);
            await new Promise<void>((resolve) => {
                const check = () =>
                    m.getLayer(id) && m.isSourceLoaded(id) && m.loaded() ? resolve() : m.once('idle', check);
                check();
            });
            return { id, ms: performance.now() - start };
        }, text);
        await idle(page);
        const edited = await page.evaluate(async (id) => {
            const { fileActionManager, gpxLayers, maplibre } = window.mapTest;
            const m = maplibre!;
            const layer = gpxLayers.getLayer(id)!;
            const start = performance.now();
            await fileActionManager.applyToFile(id, (file: any) => file.setHidden(true, [0], [0]));
            await new Promise<void>((resolve) => {
                const check = () =>
                    JSON.stringify(m.getFilter(id)).includes('"0-0"') || !m.loaded()
                        ? m.once('idle', check)
                        : resolve();
                check();
            });
            const drawn = performance.now() - start;
            const updateStart = performance.now();
            layer.update();
            return { drawn, update: performance.now() - updateStart };
        }, loaded.id);
        console.log(
            `run ${run}: ${POINTS.toLocaleString('en')} points loaded and drawn in ${loaded.ms.toFixed(0)} ms; ` +
                `edit to redrawn ${edited.drawn.toFixed(0)} ms; one layer update ${edited.update.toFixed(1)} ms`,
        );
        await page.context().close();
    }
} finally {
    await bed.close();
}
