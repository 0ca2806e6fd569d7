// Addresses at which a tab shows its stored files: signed ones, or offline the local copies. Each new set
// frees the local addresses of the set it replaces.
import { releaseTripFileUrls, signedTripFileUrls } from '../../cloud/trip-files';

export class FileAddresses {
    // Each set is replaced whole, never changed while shown.
    // eslint-disable-next-line svelte/prefer-svelte-reactivity -- replaced, not mutated
    private urls = $state.raw(new Map<string, string>());
    private asked = 0;

    /** The address of a stored file, when one could be had. */
    of(path: string): string | undefined {
        return this.urls.get(path);
    }

    /** Shows the addresses of these paths; an answer that a later call overtook is dropped. */
    async load(paths: string[]): Promise<void> {
        const call = ++this.asked;
        const next = await signedTripFileUrls(paths);
        if (call !== this.asked) {
            releaseTripFileUrls(next);
            return;
        }
        const previous = this.urls;
        this.urls = next;
        releaseTripFileUrls(previous);
    }

    release(): void {
        this.asked++;
        const previous = this.urls;
        // eslint-disable-next-line svelte/prefer-svelte-reactivity -- replaced, not mutated
        this.urls = new Map();
        releaseTripFileUrls(previous);
    }
}
