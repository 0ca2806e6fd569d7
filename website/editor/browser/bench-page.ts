// What the editor benchmarks watch in the page, shared by the browser's (bench-editor.ts) and the desktop
// window's (src/tests/desktop/bench_window.py, which puts this function's text into the window). Everything it
// adds lives on `window.testScratch`.

/**
 * Times of an edit, from the press (pointer or key): until the map and the statistics show it, and until the
 * profile does too.
 */
export interface EditTimes {
    shown: number;
    /**
     * The same by the page's own times: the map's drawn mark or the statistics' change, whichever came later.
     * Checked on each frame, `shown` can be a frame late: its check may run before the map's own callback.
     */
    marked: number;
    profile: number;
    /** Map sources given data meanwhile, until the profile shows it. */
    sent: number;
}

/** In every page: long tasks and the marks the file layers leave when they set data and when the map drew it. */
export function observePage(limit: number): void {
    const w = (window.testScratch ??= {});
    w.__longTasks = [] as { start: number; duration: number }[];
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) w.__longTasks.push({ start: entry.startTime, duration: entry.duration });
    }).observe({ type: 'longtask', buffered: true });
    /** Resolves with the time at which `done()` first holds, checked on every frame. */
    w.__until = (done: () => boolean, start: number) =>
        new Promise<number>((resolve, reject) => {
            const check = () => {
                if (done()) resolve(performance.now() - start);
                else if (performance.now() > start + limit) reject(new Error(`not shown within ${limit} ms`));
                else requestAnimationFrame(check);
            };
            check();
        });
    /**
     * The times from the next press (pointer or key) the page receives (`__start`) until each of `done`
     * first holds. The checks start as the page receives the press: started once the action returned, the
     * first check would wait behind the page's work for it and the driver's round trip.
     */
    w.__afterInput = (...done: (() => boolean)[]) =>
        new Promise<number[]>((resolve, reject) => {
            const types = ['pointerdown', 'keydown'];
            w.__start = undefined;
            const received = () => {
                for (const type of types) window.removeEventListener(type, received, { capture: true });
                w.__start = performance.now();
                Promise.all(done.map((d) => w.__until(d, w.__start))).then(resolve, reject);
            };
            for (const type of types) window.addEventListener(type, received, { capture: true });
        });
    /** True when the map has drawn every file-layer update (the last drawn mark follows the last update mark). */
    w.__mapDrawn = () => {
        const last = (name: string) => performance.getEntriesByName(name).at(-1)?.startTime ?? -1;
        const updated = last('tramvale:file-layer-update');
        return updated >= 0 && last('tramvale:file-layer-drawn') >= updated;
    };
    /** True once no long task has run for `quiet` ms: the start's one-time work (the map's programs) is done. */
    w.__settled = (quiet: number) => {
        const last = w.__longTasks.at(-1);
        return performance.now() - (last ? last.start + last.duration : 0) > quiet;
    };
    // The export's text is saved through an object URL of its blob.
    const createObjectURL = URL.createObjectURL.bind(URL);
    URL.createObjectURL = (object) => {
        if (object instanceof Blob) w.__saved = performance.now();
        return createObjectURL(object);
    };
    // Each data a map source is given goes to the map's worker as one message.
    w.__sent = [] as number[];
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (this: Worker, message: any, ...rest: any[]) {
        if (message?.type === 'LD') w.__sent.push(performance.now());
        return (post as (...args: unknown[]) => void).call(this, message, ...rest);
    } as typeof post;
    w.__chip = (name: string) => document.querySelector(`[data-chip="${name}"]`)?.textContent ?? '';
    w.__profileFirst = () => {
        const chart = (document.querySelector('[data-testid=elevation-profile] canvas:last-of-type') as any)
            ?.profileChart?._chart;
        const data = chart?.data.datasets[0]?.data;
        return data?.length ? `${data.length}:${data[0].y}:${data.at(-1).y}` : '';
    };
    /** True once a file opened after `start` is drawn with its statistics and profile (`distance`: the chip before). */
    w.__opened = (start: number, distance: string) =>
        w.__mapDrawn() &&
        performance.getEntriesByName('tramvale:file-layer-update').some((m: any) => m.startTime > start) &&
        w.__chip('distance') !== distance &&
        w.__profileFirst() !== '';
    /** Times the next press until the Edit menu shows (`__timed`). */
    w.__timeMenu = () => {
        w.__timed = w.__afterInput(() => document.querySelector('[role=menu]') !== null);
    };
    /**
     * Times the next press (`__timed`) until the elevation chip and the map show a change, and until the profile
     * does too; the chip's change is also noted as it happens (`__changedAt`).
     */
    w.__timeEdit = () => {
        w.__before = { elevation: w.__chip('elevation'), profile: w.__profileFirst() };
        w.__changedAt = undefined;
        const chip = document.querySelector('[data-chip="elevation"]')!;
        const changed = new MutationObserver(() => {
            if (w.__chip('elevation') === w.__before.elevation) return;
            w.__changedAt = performance.now();
            changed.disconnect();
        });
        changed.observe(chip, { subtree: true, childList: true, characterData: true });
        const shown = () =>
            w.__chip('elevation') !== w.__before.elevation &&
            performance.getEntriesByName('tramvale:file-layer-update').some((m: any) => m.startTime > w.__start) &&
            w.__mapDrawn();
        w.__timed = w.__afterInput(shown, () => shown() && w.__profileFirst() !== w.__before.profile);
    };
    /** The times of the edit `__timeEdit` timed, once shown (see `EditTimes`). */
    w.__editTimes = async () => {
        const [mapAndStatistics, profile] = await w.__timed;
        const drawn = performance.getEntriesByName('tramvale:file-layer-drawn').at(-1)!.startTime;
        const sent = w.__sent.filter((at: number) => at >= w.__start && at <= w.__start + profile).length;
        return { shown: mapAndStatistics, marked: Math.max(drawn, w.__changedAt) - w.__start, profile, sent };
    };
}
