/** The address when it is a web address (http or https), as the page reads it; anything else is not followed. */
export function webAddress(address: string | undefined): string | undefined {
    if (!address) return undefined;
    try {
        const url = new URL(address.trim());
        return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : undefined;
    } catch {
        return undefined;
    }
}
