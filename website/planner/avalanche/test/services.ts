// The avalanche tool's node tests: its public addresses answered by the loopback fixture server.
import { afterAll, afterEach, beforeAll, beforeEach, vi } from 'vitest';
import { freshOfflineStore, startServices, type Services } from '../../../map/test/support';
import { avalancheBulletinsUrl, avalancheRegionsUrl, openMeteoUrl } from '../../../settings/build';

/** Sends every request for the tool's services to the fixture server (other addresses go out unchanged). */
function answerFromFixtureServer(services: Services): void {
    const real = globalThis.fetch;
    const routes: [string, string][] = [
        [avalancheBulletinsUrl, `${services.origin}/avalanche/eaws_bulletins`],
        [avalancheRegionsUrl, `${services.origin}/avalanche/micro-regions`],
        [openMeteoUrl, `${services.origin}/avalanche`],
    ];
    vi.stubGlobal('fetch', (input: string | URL | Request, init?: RequestInit) => {
        let url = String(input instanceof Request ? input.url : input);
        for (const [from, to] of routes) if (url.startsWith(from + '/')) url = to + url.slice(from.length);
        return real(url, init);
    });
}

/**
 * The fixture server for the tests of a file (or describe block): each test starts with an empty offline
 * store, no failures, no recorded requests, and the tool's addresses sent to the server.
 */
export function useFixtureServer(): { readonly services: Services } {
    let services: Services | undefined;
    beforeAll(async () => {
        services = await startServices();
    });
    afterAll(() => services?.close());
    beforeEach(() => {
        freshOfflineStore();
        services!.reset();
        answerFromFixtureServer(services!);
    });
    afterEach(() => vi.unstubAllGlobals());
    return {
        get services() {
            if (!services) throw new Error('the fixture server runs only while the tests run');
            return services;
        },
    };
}
