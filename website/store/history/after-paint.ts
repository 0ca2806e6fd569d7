/** How long a write waits for a frame that a hidden or throttled page may never paint. */
const LONGEST_WAIT_MS = 250;

/**
 * Resolves once the page has painted what it shows now (the next frame, then a task after it), so work
 * that follows a change never delays showing it. Without frames (a hidden page, no document) it resolves
 * after the current task.
 */
export function afterPaint(): Promise<void> {
    return new Promise((resolve) => {
        const painting =
            typeof requestAnimationFrame === 'function' &&
            typeof document !== 'undefined' &&
            document.visibilityState === 'visible';
        if (!painting) {
            setTimeout(resolve, 0);
            return;
        }
        const fallback = setTimeout(resolve, LONGEST_WAIT_MS);
        requestAnimationFrame(() => {
            clearTimeout(fallback);
            setTimeout(resolve, 0);
        });
    });
}
