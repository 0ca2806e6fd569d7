/** A document's size as its row shows it: nothing when unknown, megabytes above a million bytes, else kilobytes. */
export function documentSizeText(bytes: number | null | undefined): string {
    if (bytes === null || bytes === undefined || !Number.isFinite(bytes)) return '';
    if (bytes > 1_000_000) return `${(bytes / 1_000_000).toFixed(1)} MB`;
    return `${Math.ceil(bytes / 1000)} kB`;
}
