// Shared set-up of the map's node tests: a fresh offline store per test, the loopback fixture server,
// and a Cache Storage stand-in for node (which has none).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { startServices, type Services } from 'services';
import { resetOfflineStoreConnection } from '../offline/store';

export function freshOfflineStore(): void {
    resetOfflineStoreConnection();
    globalThis.indexedDB = new IDBFactory();
}

export { startServices, type Services };

/** Just enough of Cache Storage for the offline data cache: put and match by address. */
export class MemoryCacheStorage {
    private caches = new Map<string, Map<string, Response>>();

    async open(name: string) {
        let entries = this.caches.get(name);
        if (!entries) this.caches.set(name, (entries = new Map()));
        const store = entries;
        return {
            async put(url: string, response: Response) {
                store.set(url, new Response(await response.arrayBuffer(), { headers: response.headers }));
            },
            async match(url: string) {
                return store.get(url)?.clone();
            },
            keys: async () => [...store.keys()],
        };
    }
}
