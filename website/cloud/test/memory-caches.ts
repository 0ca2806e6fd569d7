// A Cache Storage stand-in for the node tests of the offline data cache.
/** Just enough of Cache Storage (node has none) for the offline data cache: put, match, delete. */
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

    async delete(name: string): Promise<boolean> {
        return this.caches.delete(name);
    }
}
