import { describe, expect, it } from 'vitest';
import { editsDrawn, lineEdited, lineSent, linesTaken, type LineMap } from './line-updates';

/** A promise settled from outside: fulfilled, or rejected as a failed sending is. */
function deferred() {
    let settle!: (fulfilled: boolean) => void;
    const promise = new Promise<void>((resolve, reject) => {
        settle = (fulfilled) => (fulfilled ? resolve() : reject(new Error('worker failed')));
    });
    promise.catch(() => {});
    return { promise, settle };
}

/** A map that can be removed, and how many of its removal listeners are left. */
function removableMap() {
    const listeners = new Set<() => void>();
    const map: LineMap = {
        once: (_type, listener) => listeners.add(listener),
        off: (_type, listener) => listeners.delete(listener),
    };
    const remove = () => [...listeners].forEach((listener) => listener());
    return { map, remove, listening: () => listeners.size };
}

/** Whether `promise` settles within a few turns of the microtask queue. */
const settledSoon = async (promise: Promise<unknown>): Promise<boolean> => {
    let settled = false;
    void promise.then(() => (settled = true));
    for (let i = 0; i < 5; i++) await Promise.resolve();
    return settled;
};

// New lines until the map's worker takes them, edited lines until the map draws them: the same counting.
describe.each([
    ['new lines until taken', lineSent, linesTaken],
    ['edited lines until drawn', lineEdited, editsDrawn],
])('%s', (_kind, send, arrived) => {
    it('gives nothing to wait for when no line data is on its way', () => {
        expect(arrived()).toBeUndefined();
    });

    it.each([
        ['taken', true],
        ['failed', false],
    ])('waits for every update sent, until the last is %s', async (_name, fulfilled) => {
        const { map, listening } = removableMap();
        const first = deferred();
        const second = deferred();
        send(map, first.promise);
        send(map, second.promise);
        const taken = arrived()!;
        first.settle(true);
        expect(await settledSoon(taken)).toBe(false);
        second.settle(fulfilled);
        expect(await settledSoon(taken)).toBe(true);
        expect(arrived()).toBeUndefined();
        expect(listening()).toBe(0);
    });

    it('an update sent after the wait began is not waited for', async () => {
        const { map } = removableMap();
        const first = deferred();
        send(map, first.promise);
        const taken = arrived()!;
        const later = deferred();
        send(map, later.promise);
        first.settle(true);
        expect(await settledSoon(taken)).toBe(true);
        expect(arrived()).toBeDefined();
        later.settle(true);
        await settledSoon(later.promise);
        expect(arrived()).toBeUndefined();
    });

    it('stops waiting for a removed map, whose worker never replies', async () => {
        const { map, remove, listening } = removableMap();
        send(map, new Promise(() => {}));
        const taken = arrived()!;
        expect(await settledSoon(taken)).toBe(false);
        remove();
        expect(await settledSoon(taken)).toBe(true);
        expect(arrived()).toBeUndefined();
        expect(listening()).toBe(0);
    });
});

describe('the two kinds of line data', () => {
    it('are waited for apart: an edited line does not hold a view that waits for new lines', async () => {
        const { map } = removableMap();
        const drawn = deferred();
        lineEdited(map, drawn.promise);
        expect(linesTaken()).toBeUndefined();
        expect(editsDrawn()).toBeDefined();
        drawn.settle(true);
        await settledSoon(drawn.promise);
        expect(editsDrawn()).toBeUndefined();
    });
});
