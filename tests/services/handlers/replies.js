// Tiles whose replies are chosen by the address, for download engines: "/replies/{n}/{status}/..." answers
// its first n requests with that status (and the query's "retry-after" as Retry-After), then 200 with
// bytes of the address; "delay" (ms) holds every reply back, as a distant server would.
/** @type {Map<string, number>} */
const seen = new Map();

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/replies',
    async handle({ url, path }) {
        const m = /^\/(\d+)\/(\d{3})\/.+$/.exec(path);
        if (!m) return undefined;
        const delay = Number(url.searchParams.get('delay') ?? 0);
        if (delay > 0) await new Promise((resolve) => setTimeout(resolve, delay));
        const key = url.pathname + url.search;
        const count = (seen.get(key) ?? 0) + 1;
        seen.set(key, count);
        if (count <= Number(m[1])) {
            const retryAfter = url.searchParams.get('retry-after');
            return {
                status: Number(m[2]),
                type: 'text/plain',
                headers: retryAfter ? { 'retry-after': retryAfter } : undefined,
                body: 'refused',
            };
        }
        return { type: 'application/octet-stream', body: new TextEncoder().encode('tile ' + path) };
    },
};
