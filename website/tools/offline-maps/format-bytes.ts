const KIB = 1024;
const MIB = KIB * 1024;
const GIB = MIB * 1024;

/** A size for people: whole KB (at least 1) below a MB, MB with one decimal below 10 MB, GB with one decimal. */
export function formatBytes(bytes: number): string {
    if (bytes < MIB) return `${Math.max(1, Math.round(bytes / KIB))} KB`;
    if (bytes < GIB) {
        const mib = bytes / MIB;
        return `${mib < 10 ? mib.toFixed(1) : Math.round(mib)} MB`;
    }
    return `${(bytes / GIB).toFixed(1)} GB`;
}
