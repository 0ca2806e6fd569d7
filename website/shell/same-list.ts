/** Whether two lists hold the very same items, in the same order. */
export function sameList<T>(a: readonly T[], b: readonly T[]): boolean {
    return a.length === b.length && a.every((item, index) => item === b[index]);
}
