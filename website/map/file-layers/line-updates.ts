/**
 * New lines given to the map's worker (a file just opened) and not yet taken by it. A view drawn for the
 * same change (the elevation profile) can wait for the worker's reply: the reply is then not held back
 * behind that drawing, and the worker makes the line's tiles while the page draws the view.
 */
const sending = new Set<Promise<void>>();

/** The map the line data went to: its worker never replies once it is removed. */
export interface LineMap {
    once(type: 'remove', listener: () => void): unknown;
    off(type: 'remove', listener: () => void): unknown;
}

/** Counts line data as on its way until `update` settles (fulfilled or not) or the map is removed. */
export function lineSent(map: LineMap, update: Promise<unknown>): void {
    let settle!: () => void;
    const sent = new Promise<void>((resolve) => (settle = resolve));
    const taken = () => {
        sending.delete(sent);
        map.off('remove', taken);
        settle();
    };
    sending.add(sent);
    map.once('remove', taken);
    update.then(taken, taken);
}

/** Settles once the line data sent so far is taken; none when no line data is on its way. */
export function linesTaken(): Promise<unknown> | undefined {
    return sending.size > 0 ? Promise.all(sending) : undefined;
}
