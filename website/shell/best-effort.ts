/**
 * Work whose failure changes nothing for the user (a window control, a sound, a record sent along the way):
 * a failure is logged and dropped. The answer settles when the work has; nobody needs to wait for it.
 */
export function bestEffort(work: PromiseLike<unknown> | undefined, what: string): Promise<void> {
    return Promise.resolve(work).then(
        () => undefined,
        (error: unknown) => console.warn(`${what}:`, error),
    );
}
