// Micro-regions and bulletins of a region, fetched network first (the stored copy offline) and kept for the
// run. Only definitive answers are kept: a list, or "none" when the service answers 404. A network or server
// failure rejects and is asked again next time.
import { fetchJSON, NotAvailableError } from '../../map/offline/fetch';
import { avalancheBulletinsUrl, avalancheRegionsUrl } from '../../settings/build';
import type { Bulletin } from './caaml';
import type { MicroRegion } from './regions';

const microRegionCache = new Map<string, Promise<MicroRegion[]>>();
const bulletinCache = new Map<string, Promise<Bulletin[]>>();

const isNotFound = (error: unknown) => error instanceof NotAvailableError && error.notFound;

/** The list the address holds, or none for a 404; any other failure rejects. */
async function definitive<T>(url: string, read: (json: unknown) => T[] | undefined): Promise<T[]> {
    try {
        return read(await fetchJSON(url, { fresh: true })) ?? [];
    } catch (error) {
        if (isNotFound(error)) return [];
        throw error;
    }
}

/** Shares one load per key; a failed load leaves the cache so the next call asks again. */
function cached<T>(cache: Map<string, Promise<T[]>>, key: string, load: () => Promise<T[]>): Promise<T[]> {
    let pending = cache.get(key);
    if (!pending) {
        pending = load();
        cache.set(key, pending);
        pending.catch(() => {
            if (cache.get(key) === pending) cache.delete(key);
        });
    }
    return pending;
}

const listOf = <T>(json: unknown, field: string): T[] | undefined => {
    const list = (json as Record<string, unknown> | null)?.[field];
    return Array.isArray(list) ? (list as T[]) : undefined;
};

export function microRegionsOf(region: string): Promise<MicroRegion[]> {
    return cached(microRegionCache, region, () =>
        definitive(`${avalancheRegionsUrl}/${region}_micro-regions.geojson.json`, (json) =>
            listOf<MicroRegion>(json, 'features'),
        ),
    );
}

/**
 * The region's bulletins of a date (YYYY-MM-DD) in the language, else in the file without language. "None"
 * only when both files are definitely missing.
 */
export function bulletinsOf(region: string, date: string, language: string): Promise<Bulletin[]> {
    return cached(bulletinCache, `${region}/${date}/${language}`, async () => {
        const base = `${avalancheBulletinsUrl}/${date}/${date}-${region}`;
        const read = (json: unknown) => listOf<Bulletin>(json, 'bulletins');
        let languageFailure: unknown;
        try {
            return read(await fetchJSON(`${base}.${language}.json`, { fresh: true })) ?? [];
        } catch (error) {
            languageFailure = error;
        }
        const fallback = await definitive(`${base}.json`, read);
        // "None" without language says nothing while the language file itself could not be asked.
        if (fallback.length === 0 && !isNotFound(languageFailure)) throw languageFailure;
        return fallback;
    });
}
