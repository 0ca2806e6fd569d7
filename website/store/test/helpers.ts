import 'fake-indexeddb/auto';
import { get, type Readable } from 'svelte/store';
import { Database } from '../db';

let counter = 0;

/** A fresh database of its own for one test. */
export function freshDatabase(): Database {
    counter++;
    return new Database(`test-${process.pid}-${counter}`);
}

/** Waits until the condition holds; live queries answer asynchronously. The limit only stops a hang, well
 *  inside the test's own, since a busy machine stretches every round. */
export async function until(condition: () => boolean, what = 'condition'): Promise<void> {
    const giveUp = Date.now() + 20_000;
    while (!condition()) {
        if (Date.now() > giveUp) throw new Error(`never reached: ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 1));
    }
}

/** Waits until the store holds a value that passes the check and returns it. */
export async function untilValue<T>(store: Readable<T>, check: (value: T) => boolean): Promise<T> {
    await until(() => check(get(store)), 'store value');
    return get(store);
}

/** Lets pending database work and live-query answers run. */
export async function settle(rounds = 20): Promise<void> {
    for (let i = 0; i < rounds; i++) await new Promise((resolve) => setTimeout(resolve, 1));
}
