/** The slice of local storage the document uses. */
export type LocalStore = Pick<globalThis.Storage, 'getItem' | 'setItem'>;

/** The page's local storage, or none where the browser refuses it (private modes, blocked cookies). */
export function localStore(): Storage | undefined {
    try {
        return globalThis.localStorage ?? undefined;
    } catch {
        return undefined;
    }
}
