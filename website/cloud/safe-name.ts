// Storage names made from a user's file name: only ASCII letters, digits, "_", "." and "-", and short.

export function safeName(name: string): string {
    return name.replace(/[^A-Za-z0-9_.-]+/g, '_').slice(-80);
}
