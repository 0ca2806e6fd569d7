// Changes of one file's route run one after the other: a leg routed while another change of the same file
// waits for its reply would otherwise be written at indices that no longer hold.

const tails = new Map<string, Promise<unknown>>();

/** Runs the task after every earlier task of the same key has settled. */
export function serialised<T>(key: string, task: () => Promise<T>): Promise<T> {
    const previous = tails.get(key) ?? Promise.resolve();
    const run = previous.then(task, task);
    const tail = run.then(
        () => undefined,
        () => undefined,
    );
    tails.set(key, tail);
    void tail.then(() => {
        if (tails.get(key) === tail) tails.delete(key);
    });
    return run;
}
