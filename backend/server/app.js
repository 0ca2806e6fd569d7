// The local backend: one loopback HTTP server in front of a PostgreSQL cluster, answering the client
// library's auth, rest, storage and functions services.
import { createServer } from 'node:http';
import { createAuth } from './auth.js';
import { loadCatalog } from './catalog.js';
import { startCluster } from './cluster.js';
import { applyMigrations, openPool } from './db.js';
import { FUNCTION_NAMES, createFunctions, developmentFunctions } from './functions.js';
import { HttpError, sendJson } from './http.js';
import { newSecret, signJwt, verifyJwt } from './jwt.js';
import { handleRest } from './rest.js';
import { createStorage } from './storage.js';

/** @typedef {import('./http.js').Request} Request */
/** @typedef {import('./http.js').Response} Response */
/** @typedef {import('./functions.js').FunctionHandler} FunctionHandler */
/** @typedef {import('./auth.js').Mail} Mail */
/**
 * @typedef {object} LocalBackend
 * @property {string} url
 * @property {string} anonKey
 * @property {string} serviceKey
 * @property {Mail[]} outbox the mails the auth service sent, oldest first
 * @property {string[]} functionNames
 * @property {(name: string, handler: FunctionHandler) => void} setFunction
 * @property {(sql: string, params?: unknown[]) => Promise<{ rows: any[] }>} query
 * @property {() => Promise<void>} stop
 */

const KEY_YEARS = 10;

/** @param {string} role @param {string} secret */
function apiKey(role, secret) {
    const now = Math.floor(Date.now() / 1000);
    return signJwt({ iss: 'tramvale-local', role, iat: now, exp: now + KEY_YEARS * 365 * 86400 }, secret);
}

/**
 * The claims of the request: its bearer token, else its apikey; a forged or expired token is refused.
 * @param {Request} req @param {string} secret
 */
function requestClaims(req, secret) {
    const bearer = /^Bearer (.+)$/i.exec(String(req.headers.authorization ?? ''))?.[1];
    const key = req.headers.apikey;
    if (key !== undefined && !verifyJwt(String(key), secret))
        throw new HttpError(401, { code: 'PGRST301', message: 'Invalid API key', msg: 'Invalid API key' });
    const token = bearer ?? key;
    if (token === undefined) return null;
    const claims = verifyJwt(token, secret);
    if (!claims || !['anon', 'authenticated', 'service_role'].includes(claims.role)) {
        throw new HttpError(401, {
            code: 'PGRST301',
            message: 'JWT expired or invalid',
            msg: 'JWT expired or invalid',
            error: 'invalid_jwt',
        });
    }
    return claims;
}

/** @param {Request} req @param {Response} res */
function cors(req, res) {
    res.setHeader('access-control-allow-origin', '*');
    res.setHeader('access-control-expose-headers', 'content-range, content-disposition, x-supabase-api-version');
    if (req.method === 'OPTIONS') {
        res.writeHead(204, {
            'access-control-allow-methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
            'access-control-allow-headers': String(
                req.headers['access-control-request-headers'] ?? 'authorization, apikey, content-type',
            ),
            'access-control-max-age': '600',
        });
        res.end();
        return true;
    }
    return false;
}

/**
 * Starts PostgreSQL, applies the migrations and serves the backend on 127.0.0.1.
 * options: port (0 for a free one), siteUrl and redirectUrls (the exact addresses sign-ins may return to),
 * functions (name -> handler, replacing the development answers).
 * @param {{ port?: number, siteUrl?: string, redirectUrls?: string[], functions?: Record<string, FunctionHandler> }} options
 * @returns {Promise<LocalBackend>}
 */
export async function startBackend(options = {}) {
    const cluster = await startCluster();
    // A run that ends without stop() (a failing test file, an uncaught error) still takes its cluster along.
    const stopOnExit = () => cluster.stop();
    process.once('exit', stopOnExit);
    const pool = openPool(cluster.connection);
    /** @type {import('node:http').Server | undefined} */
    let server;
    try {
        await applyMigrations(pool);
        const catalog = await loadCatalog(pool);
        const secret = newSecret();
        /** @type {Mail[]} */
        const outbox = [];
        const handlers = new Map(Object.entries({ ...developmentFunctions, ...options.functions }));
        const listening = createServer();
        server = listening;
        await new Promise((resolve, reject) => {
            listening.once('error', reject);
            listening.listen(options.port ?? 0, '127.0.0.1', () => resolve(undefined));
        });
        const url = `http://127.0.0.1:${/** @type {import('node:net').AddressInfo} */ (listening.address()).port}`;
        const siteUrl = options.siteUrl ?? 'http://localhost:5173';
        const redirectUrls = [siteUrl, 'app.tramvale://auth', ...(options.redirectUrls ?? [])];
        /** @type {Record<string, import('./http.js').Service>} */
        const services = {
            '/auth/v1': createAuth({ pool, secret, publicUrl: url, siteUrl, redirectUrls, outbox }),
            '/rest/v1': (req, res, path, query) => handleRest({ pool, catalog }, req, res, path, query),
            '/storage/v1': createStorage({ pool, secret, buckets: ['gpx', 'documents'] }),
            '/functions/v1': createFunctions(handlers),
        };
        listening.on('request', async (/** @type {Request} */ req, /** @type {Response} */ res) => {
            try {
                if (cors(req, res)) return;
                const address = new URL(req.url ?? '/', url);
                const prefix = Object.keys(services).find((p) => address.pathname.startsWith(`${p}/`));
                if (!prefix) throw new HttpError(404, { message: 'Not found' });
                const open =
                    prefix === '/auth/v1' &&
                    /^\/(verify|authorize|google)$/.test(address.pathname.slice(prefix.length));
                const signed =
                    prefix === '/storage/v1' &&
                    req.method === 'GET' &&
                    address.pathname.startsWith('/storage/v1/object/sign/');
                req.claims = open || signed ? null : requestClaims(req, secret);
                if (!req.claims && !open && !signed)
                    throw new HttpError(401, {
                        message: 'No API key found in request',
                        msg: 'No API key found in request',
                    });
                await services[prefix](req, res, address.pathname.slice(prefix.length), address.searchParams);
            } catch (error) {
                if (res.headersSent) return res.destroy();
                if (error instanceof HttpError) return sendJson(res, error.status, error.body);
                console.error(error);
                sendJson(res, 500, { message: 'Internal server error', code: 'internal' });
            }
        });
        return {
            url,
            anonKey: apiKey('anon', secret),
            serviceKey: apiKey('service_role', secret),
            outbox,
            functionNames: FUNCTION_NAMES,
            /** Replaces the answer of a function. */
            setFunction: (name, handler) => handlers.set(name, handler),
            /** A superuser query, for set-up steps a hosted backend does in its dashboard. */
            query: (sql, params) => pool.query(sql, params),
            async stop() {
                await new Promise((resolve) => listening.close(resolve));
                listening.closeAllConnections?.();
                await pool.end();
                cluster.stop();
                process.off('exit', stopOnExit);
            },
        };
    } catch (error) {
        server?.close();
        await pool.end().catch(() => {});
        cluster.stop();
        process.off('exit', stopOnExit);
        throw error;
    }
}
