// Benchmark: the 100,000-point track selected on the test page in headless Chromium. Prints the time to
// build the selection statistics, the chart series and the first draw, and the time of one hover update.
// Build the page first: npx vite build --config editor/browser/vite.config.ts
import { generateTrack } from '../../../gpx/bench/generated-track';
import { loadTexts, startTestBed } from './bed';

const points = Number(process.env.BENCH_POINTS ?? 100_000);
const bed = await startTestBed();
try {
    const page = await bed.open();
    // tsx names inner functions with a helper the page lacks.
    await page.evaluate('window.__name = (f) => f');
    await loadTexts(page, [{ name: 'ride.gpx', text: generateTrack(points) }]);
    const select = await page.evaluate(() => {
        const t = window.treeTest;
        const start = performance.now();
        t.selection.selectFile('gpx-0');
        return performance.now() - start;
    });
    const drawn = await page.evaluate(
        () =>
            (document.querySelector('[data-testid=elevation-profile] canvas:last-of-type') as any).profileChart._chart
                .data.datasets[0].data.length,
    );
    const canvas = (await page.locator('[data-testid=elevation-profile] canvas').last().boundingBox())!;
    const hovers: number[] = [];
    for (let k = 0; k < 10; k++) {
        hovers.push(
            await page.evaluate(
                ({ x, y }) =>
                    new Promise<number>((resolve) => {
                        const t = window.treeTest;
                        const canvas = document.querySelector('[data-testid=elevation-profile] canvas:last-of-type')!;
                        const before = t.get(t.hoveredPoint);
                        const start = performance.now();
                        canvas.dispatchEvent(new MouseEvent('mousemove', { clientX: x, clientY: y, bubbles: true }));
                        const check = () =>
                            t.get(t.hoveredPoint) !== before
                                ? resolve(performance.now() - start)
                                : requestAnimationFrame(check);
                        check();
                    }),
                { x: canvas.x + canvas.width * (0.2 + k * 0.06), y: canvas.y + canvas.height / 2 },
            ),
        );
    }
    hovers.sort((a, b) => a - b);
    console.log(`points: ${points} (the chart draws ${drawn} records after decimation)`);
    console.log(`select → statistics, series and first draw: ${select.toFixed(1)} ms`);
    console.log(`hover update (median of 10, until the hovered point is published): ${hovers[5].toFixed(1)} ms`);
} finally {
    await bed.close();
}
