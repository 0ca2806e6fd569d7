/** Every object reachable from the value that is not frozen (dates are values and are left alone). */
export function unfrozen(value: unknown, path = '', found: string[] = []): string[] {
    if (value === null || typeof value !== 'object' || value instanceof Date) return found;
    if (!Object.isFrozen(value)) found.push(path || '(value)');
    for (const [key, field] of Object.entries(value)) unfrozen(field, `${path}.${key}`, found);
    return found;
}
