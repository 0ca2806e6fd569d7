// Benchmark: a 5,000-tile offline download from the loopback server answering each tile after 30 ms, in
// the real page in headless Chromium: tiles per second beside the ideal of 8 fetchers ÷ latency, and the
// longest main-thread task while it runs. Prints figures; asserts nothing.
import { idle, startTestBed } from './browser';

const TILES = 5000;
const LATENCY_MS = 30;
const RUNS = 2;
const bed = await startTestBed();
try {
    for (let run = 1; run <= RUNS; run++) {
        const page = await bed.open({ basemap: 'raster', query: '&offline=1' });
        await page.waitForFunction(() => window.mapTest.downloadOfflineArea !== undefined);
        // tsx names the functions it hands to the page with a helper the page lacks.
        await page.evaluate('globalThis.__name = (f) => f');
        // The map's own start-up is not part of the figure.
        await idle(page);
        const result = await page.evaluate(
            async ({ tiles, latency, run }) => {
                const { downloadOfflineArea } = window.mapTest;
                const urls = Array.from(
                    { length: tiles },
                    (_, i) => `http://services.test/replies/0/200/bench-${run}/${i}?delay=${latency}`,
                );
                let longest = 0;
                let reports = 0;
                const observer = new PerformanceObserver((list) => {
                    for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
                });
                observer.observe({ type: 'longtask' });
                // The same fetchers without the store: what this browser and server can carry at all.
                const probe = urls.slice(0, 1000).map((u) => u.replace('/bench-', '/probe-'));
                let next = 0;
                const probeStart = performance.now();
                await Promise.all(
                    Array.from({ length: 8 }, async () => {
                        while (next < probe.length) await (await fetch(probe[next++])).arrayBuffer();
                    }),
                );
                const fetchOnly = probe.length / ((performance.now() - probeStart) / 1000);
                const area = {
                    id: `bench-${run}`,
                    name: 'bench',
                    bounds: [0, 0, 1, 1] as [number, number, number, number],
                    minZoom: 6,
                    maxZoom: 13,
                    layers: [],
                    tiles: 0,
                    bytes: 0,
                    created: Date.now(),
                    complete: false,
                };
                const start = performance.now();
                const saved = await downloadOfflineArea(
                    area,
                    { tiles: urls, resources: [], layers: [], estimate: 0 },
                    () => reports++,
                    new AbortController().signal,
                );
                const ms = performance.now() - start;
                observer.disconnect();
                return { ms, longest, reports, complete: saved.complete, fetchOnly };
            },
            { tiles: TILES, latency: LATENCY_MS, run },
        );
        const perSecond = TILES / (result.ms / 1000);
        const ideal = 8 / (LATENCY_MS / 1000);
        console.log(
            `run ${run}: ${TILES.toLocaleString('en')} tiles in ${(result.ms / 1000).toFixed(1)} s = ${perSecond.toFixed(0)} tiles/s ` +
                `(ideal 8 ÷ ${LATENCY_MS} ms = ${ideal.toFixed(0)} tiles/s; the browser opens at most 6 connections per host: ` +
                `${(6 / (LATENCY_MS / 1000)).toFixed(0)} tiles/s; plain fetches without the store here: ${result.fetchOnly.toFixed(0)} tiles/s); ` +
                `longest main-thread task ` +
                `${result.longest > 0 ? result.longest.toFixed(0) + ' ms' : 'none over 50 ms'}; ${result.reports} progress reports; ` +
                `complete ${result.complete}`,
        );
        await page.context().close();
    }
} finally {
    await bed.close();
}
