/** The number after the first "-" of a file id ("gpx-10" → 10). */
function fileIdNumber(id: string): number {
    const number = Number.parseInt(id.slice(id.indexOf('-') + 1), 10);
    return Number.isNaN(number) ? Number.POSITIVE_INFINITY : number;
}

/** File ids in ascending order of their numbers, so gpx-10 comes after gpx-9. */
export function sortFileIds(ids: Iterable<string>): string[] {
    return [...ids].sort((a, b) => fileIdNumber(a) - fileIdNumber(b));
}

/**
 * The user's file order for the open files: the order as given without ids that are no longer open
 * (or repeated), then every open file it lacks, in ascending id order. No open file is left out.
 */
export function reconcileFileOrder(order: readonly string[], openIds: ReadonlySet<string>): string[] {
    const kept = new Set<string>();
    for (const id of order) if (openIds.has(id)) kept.add(id);
    const missing = sortFileIds([...openIds].filter((id) => !kept.has(id)));
    return [...kept, ...missing];
}
