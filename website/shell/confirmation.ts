// One way to ask the user before something is undone or deleted. The browser's confirm answers at once;
// the desktop window's answers with a promise (its native box), which is truthy before the user chose.
type Confirm = (message: string) => boolean | Promise<boolean>;

/** Resolves true only when the user chose OK. */
export async function askConfirmation(message: string): Promise<boolean> {
    if (typeof window === 'undefined' || typeof window.confirm !== 'function') return false;
    try {
        return (await (window.confirm as Confirm)(message)) === true;
    } catch {
        return false;
    }
}
