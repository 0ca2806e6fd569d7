// The avalanche tool's node tests: its public addresses answered by the loopback fixture server.
import { vi } from 'vitest';
import type { Services } from 'services';
import { avalancheBulletinsUrl, avalancheRegionsUrl, openMeteoUrl } from '../../../settings/build';

/** Sends every request for the tool's services to the fixture server (other addresses go out unchanged). */
export function answerFromFixtureServer(services: Services): void {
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
