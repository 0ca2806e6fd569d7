// Work the window must let finish before it closes: changes the page shows that are still being stored.
let holds: (() => Promise<unknown>)[] = [];

/** Closing the window waits for `work` (until the returned function withdraws it). */
export function finishBeforeClose(work: () => Promise<unknown>): () => void {
    holds.push(work);
    return () => void (holds = holds.filter((hold) => hold !== work));
}

/** Resolves once every held work has ended; a failure of one does not keep the window open. */
export async function whenClosable(): Promise<void> {
    await Promise.allSettled(holds.map((work) => work()));
}
