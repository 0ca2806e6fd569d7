// Benchmark: the 100,000-point track on the real map in headless Chromium. Prints, beside a trivial map
// action measured in the same page (selecting nothing, which sends the line's widths alone): the track
// from `loadFiles` until drawn, a reverse and its undo until the map drew them, a zoom in by three levels
// until the map is idle (the line's finer detail), an edit that hides the segment until the map is idle, and the main-thread
// time of sending the whole line to the map (building its data, the map serialising and posting it).
// Asserts nothing.
import type { Page } from 'playwright-core';
import { generateTrack, POINTS } from '../../../gpx/bench/generated-track';
import { idle, startTestBed } from './browser';

const RUNS = Number(process.env.BENCH_RUNS ?? 3);

/** In the page: resolves once the map drew the line data set after `start`. */
function installDrawnWait(page: Page): Promise<void> {
    return page.evaluate(() => {
        window.testScratch ??= {};
        window.testScratch.untilDrawn = (start: number) =>
            new Promise<number>((resolve) => {
                const last = (name: string) => performance.getEntriesByName(name).at(-1)?.startTime ?? -1;
                const check = () => {
                    const updated = last('tramvale:file-layer-update');
                    if (updated >= start && last('tramvale:file-layer-drawn') >= updated)
                        resolve(performance.now() - start);
                    else requestAnimationFrame(check);
                };
                check();
            });
    });
}

const figures = {
    reference: [] as number[],
    open: [] as number[],
    reverse: [] as number[],
    undo: [] as number[],
    zoom: [] as number[],
    hide: [] as number[],
    send: [] as number[],
    sent: [] as number[],
};

const bed = await startTestBed();
const text = generateTrack();
try {
    for (let run = 1; run <= RUNS; run++) {
        const page = await bed.open({ query: '&files=1' });
        await page.waitForFunction(() => window.mapTest.fileActions !== undefined);
        // tsx names the functions it hands to the page with a helper the page lacks.
        await page.evaluate('globalThis.__name = (f) => f');
        await installDrawnWait(page);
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
        figures.open.push(loaded.ms);
        console.error(`run ${run}: loaded in ${loaded.ms.toFixed(0)} ms`);
        await idle(page);

        const timed = (step: string) => {
            console.error(`  ${step}…`);
            return page.evaluate(
                async ({ id, step }) => {
                    const { fileActionManager, fileActions, selection, items, maplibre } = window.mapTest;
                    const m = maplibre!;
                    const start = performance.now();
                    if (step === 'reference') selection.set([]);
                    else if (step === 'select') selection.selectItem(new items.ListFileItem(id));
                    else if (step === 'reverse') await fileActions.reverseSelection();
                    else if (step === 'undo') await fileActionManager.undo();
                    else if (step === 'zoom' || step === 'hide') {
                        // Until the map is idle: a zoom the line needs no finer detail for, or a filter
                        // change, sends no line data and leaves no mark.
                        const idle = new Promise((resolve) => m.once('idle', resolve));
                        if (step === 'zoom') m.jumpTo({ zoom: m.getZoom() + 3 });
                        else await fileActionManager.applyToFile(id, (file: any) => file.setHidden(true, [0], [0]));
                        await idle;
                        return performance.now() - start;
                    }
                    return window.testScratch.untilDrawn(start);
                },
                { id: loaded.id, step },
            );
        };
        figures.reference.push(await timed('reference'));
        await idle(page);
        await timed('select');
        await idle(page);
        figures.reverse.push(await timed('reverse'));
        await idle(page);
        figures.undo.push(await timed('undo'));
        await idle(page);

        // The whole line sent again as a new source's data is, on the main thread (until its tasks end).
        const send = await page.evaluate(async (id) => {
            const layer = window.mapTest.gpxLayers.getLayer(id)! as any;
            const m = window.mapTest.maplibre!;
            m.removeLayer(`${id}-direction`);
            m.removeLayer(id);
            m.removeSource(id);
            const start = performance.now();
            layer.update();
            await new Promise((resolve) => setTimeout(resolve));
            const ms = performance.now() - start;
            const data = (await (m.getSource(id) as any).getData()) as GeoJSON.FeatureCollection<GeoJSON.LineString>;
            return { ms, points: data.features.reduce((sum, f) => sum + f.geometry.coordinates.length, 0) };
        }, loaded.id);
        figures.send.push(send.ms);
        figures.sent.push(send.points);
        await idle(page);

        figures.zoom.push(await timed('zoom'));
        await idle(page);
        figures.hide.push(await timed('hide'));
        console.log(
            `run ${run}: ${Object.entries(figures)
                .map(([key, values]) => `${key} ${values.at(-1)!.toFixed(0)}`)
                .join(', ')}`,
        );
        await page.context().close();
    }
} finally {
    await bed.close();
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (label: string, values: number[], unit = 'ms') =>
    console.log(
        `  ${label.padEnd(44)} ${median(values).toFixed(0).padStart(7)} ${unit} (runs: ${values.map((v) => v.toFixed(0)).join(', ')})`,
    );
console.log(`generated track, ${POINTS.toLocaleString('en')} points, median of ${RUNS} runs`);
row('reference: nothing selected, until drawn', figures.reference);
row('loaded and drawn', figures.open);
row('reverse until drawn', figures.reverse);
row('undo until drawn', figures.undo);
row('zoom in by 3 levels until the map is idle', figures.zoom);
row('segment hidden until the map is idle', figures.hide);
row('whole line sent to the map (main thread)', figures.send);
row('points sent at the fitted zoom', figures.sent, 'pts');
