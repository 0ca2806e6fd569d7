// What the account screens show of a session: the name, its initials and the picture; and whether the
// sign-in gate covers the editor.
interface AccountUser {
    email?: string | null;
    user_metadata?: Record<string, unknown> | null;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The name given at sign-up, else the provider's name, else the e-mail address. */
export function displayName(user: AccountUser | null | undefined): string {
    const metadata = user?.user_metadata ?? {};
    return text(metadata.full_name) || text(metadata.name) || text(user?.email);
}

/** The first letters of the first two pieces of the name, split at blanks, at signs and full stops. */
export function initials(name: string): string {
    return name
        .split(/[\s@.]+/)
        .filter((piece) => piece !== '')
        .slice(0, 2)
        .map((piece) => [...piece][0].toUpperCase())
        .join('');
}

/** The account's picture, only from a web address. */
export function avatarUrl(user: AccountUser | null | undefined): string | undefined {
    return webAddress(user?.user_metadata?.avatar_url);
}

/** A picture's address only when it is a web address: other schemes could run code or read local files. */
export function webAddress(value: unknown): string | undefined {
    const address = text(value);
    try {
        const url = new URL(address);
        return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : undefined;
    } catch {
        return undefined;
    }
}

/** The gate is up with a backend and no session, unless a stored session lets an offline user work. */
export function gateShown(configured: boolean, hasSession: boolean, online: boolean, storedSession: boolean): boolean {
    return configured && !hasSession && !(!online && storedSession);
}
