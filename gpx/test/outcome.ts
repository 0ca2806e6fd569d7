/** Everything the data holds, in key order, with undefined members and the exact instants of times. */
export function shape(data: unknown): string {
    return JSON.stringify(data, function (key, value) {
        const own = (this as Record<string, unknown>)[key];
        if (own instanceof Date) return `Date ${own.getTime()}`;
        return value === undefined ? 'undefined' : value;
    });
}

/** What a reading gives: the shape of its value, or its error with message, line and column. */
export function outcome(read: () => unknown): string {
    try {
        return shape(read());
    } catch (error) {
        const { name, message, line, column } = error as Error & { line?: number; column?: number };
        return `${name}: ${message} at ${line}:${column}`;
    }
}
