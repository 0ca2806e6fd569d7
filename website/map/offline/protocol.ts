// The "gpxoff" protocol: every web request of the map renderer is rewritten to it, and its handler
// answers from the offline store first.
import { addProtocol, type RequestParameters, type ResourceType } from 'maplibre-gl';
import { cleanAttribution } from '../style/attribution';
import { decodeText, fetchResourceCacheFirst, fetchTileOfflineFirst } from './fetch';

export const OFFLINE_PROTOCOL = 'gpxoff';
const PREFIX = OFFLINE_PROTOCOL + '://';

/** Web addresses (plain or secure) go through "gpxoff"; the program's own and data addresses stay as they are. */
export function offlineTransformRequest(url: string, resourceType?: ResourceType): RequestParameters | undefined {
    if (!/^https?:\/\//i.test(url)) return undefined;
    return { url: PREFIX + (resourceType ?? 'Unknown') + '/' + url };
}

export function parseOfflineUrl(url: string): { resourceType: string; address: string } {
    const rest = url.startsWith(PREFIX) ? url.slice(PREFIX.length) : url;
    const slash = rest.indexOf('/');
    return slash < 0
        ? { resourceType: rest, address: '' }
        : { resourceType: rest.slice(0, slash), address: rest.slice(slash + 1) };
}

export async function offlineProtocolHandler(
    params: RequestParameters,
    abortController: AbortController,
): Promise<{ data: ArrayBuffer | string | unknown }> {
    const { resourceType, address } = parseOfflineUrl(params.url);
    const signal = abortController.signal;
    const data =
        resourceType === 'Tile'
            ? await fetchTileOfflineFirst(address, signal)
            : (await fetchResourceCacheFirst(address, signal))?.data;
    if (!data) throw new Error('Not available offline: ' + address);
    if (params.type === 'json') {
        const json: unknown = JSON.parse(decodeText(data));
        // A source document's credit line is shown as markup.
        return { data: resourceType === 'Source' ? cleanAttribution(json) : json };
    }
    if (params.type === 'string') return { data: decodeText(data) };
    return { data };
}

let registered = false;

/** Registers the "gpxoff" handler with the renderer, once per run. */
export function registerOfflineProtocol(): void {
    if (registered) return;
    addProtocol(OFFLINE_PROTOCOL, offlineProtocolHandler as Parameters<typeof addProtocol>[1]);
    registered = true;
}
