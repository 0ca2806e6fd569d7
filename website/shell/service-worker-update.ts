// The build registers no service worker; one that an earlier build registered is asked on every navigation
// to look for a new version, so it never keeps serving an old site.
export async function updateServiceWorker(): Promise<void> {
    try {
        const registration = await globalThis.navigator?.serviceWorker?.getRegistration();
        await registration?.update();
    } catch {
        // A failed check waits for the next navigation.
    }
}
