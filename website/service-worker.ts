/// <reference types="@sveltejs/kit" />
/// <reference no-default-lib="true"/>
/// <reference lib="esnext" />
/// <reference lib="webworker" />
// The site's offline cache. This build carries it without registering it (svelte.config.js); a build that
// registers it gets the editor and the home pages offline and keeps the open map tiles it has seen.
import { build, files, prerendered, version } from '$service-worker';
import {
    entriesBeyondLimit,
    isMapTileHost,
    isUnhandledHost,
    MAP_CACHE,
    offlineFallbacks,
    PAGES_CACHE,
    PRECACHE_PREFIX,
    precacheName,
    precachePaths,
    TRIM_EVERY,
} from './map/offline/worker-rules';

const worker = self as unknown as ServiceWorkerGlobalScope;
const PRECACHE = precacheName(version);
// The site is served from the root (no base path), so these lists are the addresses themselves.
const precached = new Set(precachePaths(build, files, prerendered));

worker.addEventListener('install', (event) => {
    event.waitUntil(
        (async () => {
            const cache = await caches.open(PRECACHE);
            // One missing file must not keep the rest out.
            await Promise.all([...precached].map((path) => cache.add(path).catch(() => undefined)));
            await worker.skipWaiting();
        })(),
    );
});

worker.addEventListener('activate', (event) => {
    event.waitUntil(
        (async () => {
            for (const name of await caches.keys()) {
                if (name.startsWith(PRECACHE_PREFIX) && name !== PRECACHE) await caches.delete(name);
            }
            await worker.clients.claim();
        })(),
    );
});

worker.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const url = new URL(request.url);
    if (isUnhandledHost(url.hostname)) return;
    if (url.origin === worker.location.origin) {
        if (request.mode === 'navigate') event.respondWith(page(request, url));
        else if (precached.has(url.pathname)) event.respondWith(fromPrecache(request));
        else if (url.pathname.startsWith('/_app/immutable/')) event.respondWith(immutable(request));
        return;
    }
    if (isMapTileHost(url.hostname)) event.respondWith(tile(request));
});

/** Pages go to the network first, so a new build shows at once; offline the last copy or a fallback does. */
async function page(request: Request, url: URL): Promise<Response> {
    try {
        const response = await fetch(request);
        if (response.ok) await (await caches.open(PAGES_CACHE)).put(request, response.clone());
        return response;
    } catch {
        const stored = await caches.match(request, { cacheName: PAGES_CACHE });
        if (stored) return stored;
        const precache = await caches.open(PRECACHE);
        for (const path of offlineFallbacks(url.pathname)) {
            const fallback = await precache.match(path);
            if (fallback) return fallback;
        }
        return Response.error();
    }
}

async function fromPrecache(request: Request): Promise<Response> {
    return (await caches.match(request, { cacheName: PRECACHE })) ?? fetch(request);
}

async function immutable(request: Request): Promise<Response> {
    const cache = await caches.open(PAGES_CACHE);
    const stored = await cache.match(request);
    if (stored) return stored;
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
}

let tileCopies = 0;

async function tile(request: Request): Promise<Response> {
    const cache = await caches.open(MAP_CACHE);
    const stored = await cache.match(request);
    if (stored) return stored;
    const response = await fetch(request);
    if (response.ok) {
        await cache.put(request, response.clone());
        if (++tileCopies % TRIM_EVERY === 0) await trim(cache);
    }
    return response;
}

/** Keeps the newest entries: a cache lists its keys in the order they were stored. */
async function trim(cache: Cache): Promise<void> {
    for (const key of entriesBeyondLimit(await cache.keys())) await cache.delete(key);
}
