import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { provideLinesDrawing } from '../ports/map-drawing';
import { afterPaint } from './after-paint';

/** A page whose frames come when the test says, as a visible editor's do. */
function visiblePage() {
    let frames: (() => void)[] = [];
    vi.stubGlobal('document', { visibilityState: 'visible' });
    vi.stubGlobal('requestAnimationFrame', (callback: () => void) => frames.push(callback));
    return {
        paint(): void {
            const due = frames;
            frames = [];
            for (const callback of due) callback();
        },
    };
}

function deferred() {
    let resolve!: () => void;
    const promise = new Promise<void>((settle) => (resolve = settle));
    return { promise, resolve };
}

/** Whether `promise` has settled once the timers due within `ms` have run. */
async function settledWithin(promise: Promise<unknown>, ms: number): Promise<boolean> {
    let settled = false;
    void promise.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(ms);
    return settled;
}

let takeBack = () => {};

beforeEach(() => vi.useFakeTimers());

afterEach(() => {
    takeBack();
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

describe('the work after a change', () => {
    it('waits for the next frame and then for the map to draw an edited line, in a task of its own', async () => {
        const page = visiblePage();
        const line = deferred();
        takeBack = provideLinesDrawing(() => line.promise);
        const after = afterPaint();
        expect(await settledWithin(after, 100)).toBe(false);
        page.paint();
        expect(await settledWithin(after, 100)).toBe(false);
        let settled = false;
        void after.then(() => (settled = true));
        // Settled in the map's frame, the line still lets that frame end first.
        line.resolve();
        for (let step = 0; step < 5; step++) await Promise.resolve();
        expect(settled).toBe(false);
        await vi.advanceTimersByTimeAsync(0);
        expect(settled).toBe(true);
    });

    it.each([
        ['the map draws nothing', undefined, 0],
        ['the map never draws the line (a hidden map)', new Promise(() => {}), 500],
    ])('goes on after the frame when %s', async (_case, drawing, wait) => {
        const page = visiblePage();
        takeBack = provideLinesDrawing(() => drawing);
        const after = afterPaint();
        page.paint();
        if (wait > 0) expect(await settledWithin(after, wait - 1)).toBe(false);
        expect(await settledWithin(after, 2)).toBe(true);
    });

    it('goes on after the current task in a page that paints no frames, whatever the map draws', async () => {
        takeBack = provideLinesDrawing(() => new Promise(() => {}));
        expect(await settledWithin(afterPaint(), 0)).toBe(true);
    });

    it('goes on without a frame that never comes (a throttled page)', async () => {
        visiblePage();
        const after = afterPaint();
        expect(await settledWithin(after, 249)).toBe(false);
        expect(await settledWithin(after, 2)).toBe(true);
    });
});
