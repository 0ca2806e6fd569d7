// The project's loopback server for outside services in tests. Every file in handlers/ is one service:
// it exports { prefix, handle }, and the server routes the requests under that prefix to it.
// Any route can be made to fail on demand: 404, 500, slow or dropped.
import http from 'node:http';
import { readdir } from 'node:fs/promises';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));

/** @typedef {import('./index.js').Reply} Reply */
/** @typedef {import('./index.js').Handler} Handler */
/** @typedef {import('./index.js').FailureMode} FailureMode */

export async function loadHandlers() {
    const dir = path.join(here, 'handlers');
    const files = (await readdir(dir)).filter((f) => f.endsWith('.js')).sort();
    /** @type {Handler[]} */
    const handlers = [];
    for (const file of files) {
        const module = await import(pathToFileURL(path.join(dir, file)).href);
        handlers.push(module.default);
    }
    // Longest prefix first, so "/tiles/vector" wins over "/tiles".
    return handlers.sort((a, b) => b.prefix.length - a.prefix.length);
}

const FAILURE_MODES = new Set(['404', '500', 'slow', 'drop']);
const SLOW_MS = 3000;

/**
 * Starts the server on 127.0.0.1 (a free port unless one is given).
 * @param {{ port?: number, slowMs?: number }} [options]
 */
export async function startServices(options = {}) {
    const handlers = await loadHandlers();
    const slowMs = options.slowMs ?? SLOW_MS;
    /** @type {{ prefix: string, mode: FailureMode, times: number }[]} */
    let failures = [];
    /** @type {{ method: string, url: string, time: number }[]} */
    const requests = [];
    const sockets = new Set();

    /** @param {string} pathname @param {string | null} queryMode @returns {FailureMode | undefined} */
    function takeFailure(pathname, queryMode) {
        if (queryMode && FAILURE_MODES.has(queryMode)) return /** @type {FailureMode} */ (queryMode);
        const rule = failures.find((f) => pathname.startsWith(f.prefix));
        if (!rule) return undefined;
        if (rule.times > 0 && --rule.times === 0) failures = failures.filter((f) => f !== rule);
        return rule.mode;
    }

    const server = http.createServer(async (req, res) => {
        const origin = `http://${req.headers.host}`;
        const url = new URL(req.url ?? '/', origin);
        res.setHeader('Access-Control-Allow-Origin', '*');
        res.setHeader('Access-Control-Allow-Headers', '*');
        res.setHeader('Access-Control-Allow-Methods', 'GET, POST, PUT, DELETE, OPTIONS');
        if (req.method === 'OPTIONS') {
            res.writeHead(204).end();
            return;
        }
        if (url.pathname.startsWith('/__control/')) {
            control(url, res);
            return;
        }
        requests.push({ method: req.method ?? 'GET', url: url.pathname + url.search, time: Date.now() });
        const failure = takeFailure(url.pathname, url.searchParams.get('__fail'));
        if (failure === 'drop') {
            req.socket.destroy();
            return;
        }
        if (failure === '404' || failure === '500') {
            res.writeHead(Number(failure), { 'content-type': 'text/plain' }).end(`failure on demand: ${failure}`);
            return;
        }
        if (failure === 'slow') await new Promise((r) => setTimeout(r, slowMs));
        const handler = handlers.find((h) => url.pathname === h.prefix || url.pathname.startsWith(h.prefix + '/'));
        try {
            const body = req.method === 'GET' || req.method === 'HEAD' ? '' : await readBody(req);
            const reply =
                handler &&
                (await handler.handle({
                    method: req.method ?? 'GET',
                    url,
                    path: url.pathname.slice(handler.prefix.length),
                    body,
                    origin,
                    headers: req.headers,
                }));
            if (!reply) {
                res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
                return;
            }
            res.writeHead(reply.status ?? 200, {
                'content-type': reply.type ?? 'application/octet-stream',
                ...reply.headers,
            });
            res.end(typeof reply.body === 'string' ? reply.body : new Uint8Array(reply.body ?? new ArrayBuffer(0)));
        } catch (error) {
            res.writeHead(500, { 'content-type': 'text/plain' }).end(String(error));
        }
    });

    /** @param {URL} url @param {http.ServerResponse} res */
    function control(url, res) {
        const action = url.pathname.slice('/__control/'.length);
        if (action === 'fail') {
            api.fail(
                url.searchParams.get('path') ?? '/',
                /** @type {FailureMode} */ (url.searchParams.get('mode')),
                Number(url.searchParams.get('times') ?? 0),
            );
        } else if (action === 'reset') {
            api.reset();
        } else if (action === 'requests') {
            res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(requests));
            return;
        }
        res.writeHead(204).end();
    }

    server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(options.port ?? 0, '127.0.0.1', () => resolve(undefined));
    });
    const address = /** @type {import('node:net').AddressInfo} */ (server.address());

    /** @type {import('./index.js').Services} */
    const api = {
        port: address.port,
        origin: `http://127.0.0.1:${address.port}`,
        requests,
        /** Makes requests whose path starts with the prefix fail in the given way (`times` 0: until reset). */
        fail(prefix, mode, times = 0) {
            if (!FAILURE_MODES.has(mode)) throw new Error(`unknown failure mode ${mode}`);
            failures.unshift({ prefix, mode, times });
        },
        reset() {
            failures = [];
            requests.length = 0;
        },
        async close() {
            for (const socket of sockets) socket.destroy();
            await new Promise((resolve) => server.close(() => resolve(undefined)));
        },
    };
    return api;
}

/** @param {http.IncomingMessage} req @returns {Promise<string>} */
function readBody(req) {
    return new Promise((resolve, reject) => {
        /** @type {Buffer[]} */
        const chunks = [];
        req.on('data', (c) => chunks.push(c));
        req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
        req.on('error', reject);
    });
}
