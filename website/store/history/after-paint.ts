import { linesDrawing } from '../ports/map-drawing';

/** How long a write waits for a frame that a hidden or throttled page may never paint. */
const LONGEST_WAIT_MS = 250;
/** How long it waits for the map to draw an edited line: a round trip to its worker and a frame or two. */
const LONGEST_DRAWING_MS = 500;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Settles when `promise` does, or after `ms` if it has not by then; its timer goes once it is not needed. */
function atMost(promise: Promise<unknown>, ms: number): Promise<void> {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const limit = new Promise<void>((resolve) => (timer = setTimeout(resolve, ms)));
    return Promise.race([promise.then(() => undefined), limit]).finally(() => clearTimeout(timer));
}

/**
 * Resolves once the page has painted what it shows now (the next frame, and the map's frame showing an
 * edited line, then a task after them), so work that follows a change never delays showing it: a slice of
 * it between the map's round trips to its worker and its frames would hold the line back. Without frames
 * (a hidden page, no document) it resolves after the current task.
 */
export async function afterPaint(): Promise<void> {
    const painting =
        typeof requestAnimationFrame === 'function' &&
        typeof document !== 'undefined' &&
        document.visibilityState === 'visible';
    if (painting) {
        await atMost(new Promise((resolve) => requestAnimationFrame(resolve)), LONGEST_WAIT_MS);
        const drawing = linesDrawing();
        if (drawing) await atMost(drawing, LONGEST_DRAWING_MS);
    }
    await nextTask();
}
