// Addresses at which a tab shows its stored files: signed ones, or offline the local copies. Each new set
// frees the local addresses of the set it replaces.
import { releaseTripFileUrls, signedTripFileUrls, type TripFileAddress } from '../../cloud/trip-files';

export class FileAddresses {
    // Each set is replaced whole, never changed while shown.
    // eslint-disable-next-line svelte/prefer-svelte-reactivity -- replaced, not mutated
    private urls = $state.raw(new Map<string, TripFileAddress>());
    private asked = 0;

    /** Where a stored file can be had, when it can. */
    of(path: string): TripFileAddress | undefined {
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
