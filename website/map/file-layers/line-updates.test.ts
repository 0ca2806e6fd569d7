import { describe, expect, it } from 'vitest';
import { lineSent, linesTaken, type LineMap } from './line-updates';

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

describe('line data on its way to the map worker', () => {
    it('gives nothing to wait for when no line data is on its way', () => {
        expect(linesTaken()).toBeUndefined();
    });

    it.each([
        ['taken', true],
        ['failed', false],
    ])('waits for every update sent, until the last is %s', async (_name, fulfilled) => {
        const { map, listening } = removableMap();
        const first = deferred();
        const second = deferred();
        lineSent(map, first.promise);
        lineSent(map, second.promise);
        const taken = linesTaken()!;
        first.settle(true);
        expect(await settledSoon(taken)).toBe(false);
        second.settle(fulfilled);
        expect(await settledSoon(taken)).toBe(true);
        expect(linesTaken()).toBeUndefined();
        expect(listening()).toBe(0);
    });

    it('an update sent after the wait began is not waited for', async () => {
        const { map } = removableMap();
        const first = deferred();
        lineSent(map, first.promise);
        const taken = linesTaken()!;
        const later = deferred();
        lineSent(map, later.promise);
        first.settle(true);
        expect(await settledSoon(taken)).toBe(true);
        expect(linesTaken()).toBeDefined();
        later.settle(true);
        await settledSoon(later.promise);
        expect(linesTaken()).toBeUndefined();
    });

    it('stops waiting for a removed map, whose worker never replies', async () => {
        const { map, remove, listening } = removableMap();
        lineSent(map, new Promise(() => {}));
        const taken = linesTaken()!;
        expect(await settledSoon(taken)).toBe(false);
        remove();
        expect(await settledSoon(taken)).toBe(true);
        expect(linesTaken()).toBeUndefined();
        expect(listening()).toBe(0);
    });
});
