/**
 * Line data on its way, for work done for the same change to wait for:
 * - a new line given to the map's worker (a file just opened) until the worker takes it: the elevation profile
 *   waits, so the worker's reply is not held back behind the chart and the worker makes the line's tiles while
 *   the page draws the chart;
 * - an edited line (a reverse, a cut) until the map has drawn it: the step's write waits, so its slices do not
 *   come between the map's round trips to its worker and its frames.
 */
class LinesOnTheirWay {
    private readonly waiting = new Set<Promise<void>>();

    /** Counts line data as on its way until `arrival` settles (fulfilled or not) or the map is removed. */
    add(map: LineMap, arrival: Promise<unknown>): void {
        let settle!: () => void;
        const pending = new Promise<void>((resolve) => (settle = resolve));
        const arrived = () => {
            this.waiting.delete(pending);
            map.off('remove', arrived);
            settle();
        };
        this.waiting.add(pending);
        map.once('remove', arrived);
        arrival.then(arrived, arrived);
    }

    /** Settles once the line data counted so far has arrived; none when none is on its way. */
    all(): Promise<unknown> | undefined {
        return this.waiting.size > 0 ? Promise.all(this.waiting) : undefined;
    }
}

/** The map the line data went to: its worker never replies, nor does it draw, once it is removed. */
export interface LineMap {
    once(type: 'remove', listener: () => void): unknown;
    off(type: 'remove', listener: () => void): unknown;
}

const newLines = new LinesOnTheirWay();
const editedLines = new LinesOnTheirWay();

/** Counts a new source's line data as on its way until `update` (its sending to the worker) settles. */
export function lineSent(map: LineMap, update: Promise<unknown>): void {
    newLines.add(map, update);
}

/** Settles once the new line data sent so far is taken; none when none is on its way. */
export function linesTaken(): Promise<unknown> | undefined {
    return newLines.all();
}

/** Counts an edited line as on its way until `drawn` (the map's first frame showing it) settles. */
export function lineEdited(map: LineMap, drawn: Promise<unknown>): void {
    editedLines.add(map, drawn);
}

/** Settles once the edited lines sent so far are drawn; none when none is on its way. */
export function editsDrawn(): Promise<unknown> | undefined {
    return editedLines.all();
}
