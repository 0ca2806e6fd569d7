// Deep copies of plain data (records, lists, times). Works on immer drafts too, unlike structuredClone.
export function deepCopy<T>(value: T): T {
    if (value instanceof Date) return new Date(value.getTime()) as T;
    if (Array.isArray(value)) return value.map(deepCopy) as T;
    if (value !== null && typeof value === 'object') {
        const copy: Record<string, unknown> = {};
        for (const [key, entry] of Object.entries(value)) copy[key] = deepCopy(entry);
        return copy as T;
    }
    return value;
}
