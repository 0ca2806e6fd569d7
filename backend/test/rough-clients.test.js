// The local backend under clients that send too much or the wrong thing: a refused body leaves the
// connection usable, client errors are 4xx as the hosted service answers, and one request cannot flood the
// usage table.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, describe, test } from 'node:test';
import { newClient, startBackend } from './support.js';

/** @type {import('./support.js').LocalBackend} */
let backend;

before(async () => {
    backend = await startBackend();
});
after(() => backend?.stop());

/**
 * One request through `agent`; answers the status, the body and whether it went over a kept connection.
 * @param {http.Agent} agent @param {string} method @param {string} path @param {http.OutgoingHttpHeaders} headers
 * @param {Buffer} [body]
 * @returns {Promise<{ status: number | undefined, body: string, reused: boolean }>}
 */
function request(agent, method, path, headers, body) {
    return new Promise((resolve, reject) => {
        const req = http.request(new URL(path, backend.url), { method, agent, headers }, (res) => {
            /** @type {Buffer[]} */
            const chunks = [];
            res.on('data', (chunk) => chunks.push(chunk));
            res.on('end', () =>
                resolve({ status: res.statusCode, body: Buffer.concat(chunks).toString(), reused: req.reusedSocket }),
            );
        });
        req.on('error', reject);
        req.end(body);
    });
}

const json = { 'content-type': 'application/json' };
const usageRow = (extra = {}) => ({
    visitor_id: 'a'.repeat(32),
    session_id: 'b'.repeat(32),
    path: '/',
    lang: 'en',
    platform: 'windows',
    device: 'desktop',
    timezone: null,
    signed_in: false,
    name: 'page_view',
    props: {},
    referrer: null,
    ...extra,
});
const stored = async () => Number((await backend.query('select count(*) from public.analytics_events')).rows[0].count);

describe('a refused body leaves the connection usable', () => {
    const anon = () => ({ apikey: backend.anonKey });
    /** @type {[name: string, method: string, path: string, headers: () => http.OutgoingHttpHeaders, size: number, status: number][]} */
    const CASES = [
        [
            'a table insert over 5 MiB',
            'POST',
            '/rest/v1/analytics_events',
            () => ({ ...anon(), ...json }),
            6 << 20,
            413,
        ],
        [
            'an upload over 50 MiB',
            'POST',
            '/storage/v1/object/documents/x/y.pdf',
            () => ({ apikey: backend.serviceKey, authorization: `Bearer ${backend.serviceKey}` }),
            51 << 20,
            413,
        ],
        ['a sign-in form over 64 KiB', 'POST', '/auth/v1/google', () => ({}), 100 << 10, 413],
        [
            'a body sent with a forged key',
            'POST',
            '/rest/v1/analytics_events',
            () => ({ apikey: 'forged' }),
            1 << 20,
            401,
        ],
        ['a body sent to no service', 'POST', '/nowhere/v1/x', () => anon(), 1 << 20, 404],
    ];

    for (const [name, method, path, headers, size, status] of CASES) {
        test(name, async () => {
            const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
            try {
                const refused = await request(agent, method, path, headers(), Buffer.alloc(size, 'x'));
                assert.equal(refused.status, status);
                const next = await request(agent, 'GET', '/rest/v1/projects?select=id', {
                    apikey: backend.serviceKey,
                });
                assert.deepEqual(next, { status: 200, body: '[]', reused: true });
            } finally {
                agent.destroy();
            }
        });
    }
});

describe('usage events', () => {
    test('a row with an explicit id is a client error, and nothing is stored', async () => {
        const before = await stored();
        for (const rows of [[usageRow({ id: 1 })], [usageRow(), usageRow({ id: 99 })]]) {
            const { error, status } = await newClient(backend).from('analytics_events').insert(rows);
            assert.equal(status, 400);
            assert.equal(error?.code, '428C9');
        }
        assert.equal(await stored(), before);
    });

    test('an empty array inserts nothing, and rows without keys are a client error', async () => {
        const before = await stored();
        const client = newClient(backend, backend.serviceKey);
        const empty = await client.from('analytics_events').insert([]);
        assert.deepEqual([empty.status, empty.error], [201, null]);
        const returned = await client.from('projects').insert([]).select('id');
        assert.deepEqual([returned.status, returned.data], [201, []]);
        assert.equal(await stored(), before);
        // A usage row has required columns and its id is not the caller's: refused, not a server fault.
        for (const key of [backend.anonKey, backend.serviceKey]) {
            const bare = await newClient(backend, key).from('analytics_events').insert([{}, {}]);
            assert.ok(bare.status >= 400 && bare.status < 500, `${bare.status} ${bare.error?.message}`);
        }
        assert.equal(await stored(), before);
    });

    test('a request with more rows than the recorder sends at once is refused whole', async () => {
        const before = await stored();
        // A raw request: the client library takes minutes to prepare this many rows.
        const answer = await fetch(`${backend.url}/rest/v1/analytics_events`, {
            method: 'POST',
            headers: { apikey: backend.anonKey, ...json, Prefer: 'return=minimal' },
            body: JSON.stringify(Array.from({ length: 10_000 }, () => usageRow())),
        });
        assert.equal(answer.status, 413);
        assert.match(/** @type {{ message: string }} */ (await answer.json()).message, /usage events/);
        assert.equal(await stored(), before);
    });
});

describe('client errors are 4xx', () => {
    /** @type {[name: string, query: (client: import('./support.js').SupabaseClient) => PromiseLike<import('./support.js').Answer & { status: number }>][]} */
    const CASES = [
        [
            'a conflict target without a unique key',
            (c) => c.from('projects').upsert({ name: 'x' }, { onConflict: 'name' }),
        ],
        ['a value of the wrong type', (c) => c.from('projects').select('id').eq('id', 'not-a-uuid')],
        [
            'a text too long for its column',
            (c) => c.from('analytics_events').insert(usageRow({ lang: 'x'.repeat(17) })),
        ],
    ];
    for (const [name, query] of CASES) {
        test(name, async () => {
            const { status, error } = await query(newClient(backend, backend.serviceKey));
            assert.ok(error, name);
            assert.ok(status >= 400 && status < 500, `${name}: ${status} ${error?.message}`);
        });
    }
});

describe('the database dropping its connections', () => {
    test('leaves the backend serving: the next requests open new ones', async () => {
        // Several requests at once leave several idle connections in the pool.
        const service = newClient(backend, backend.serviceKey);
        await Promise.all(Array.from({ length: 6 }, () => service.from('projects').select('id').limit(1)));
        const others = `from pg_stat_activity
            where pid <> pg_backend_pid() and datname = current_database() and backend_type = 'client backend'`;
        await backend.query(`select pg_terminate_backend(pid) ${others}`);
        // The dropped connections have told their clients once they are gone.
        while (Number((await backend.query(`select count(*) ${others}`)).rows[0].count) > 0);
        const { error, status } = await service.from('projects').select('id').limit(1);
        assert.equal(error, null);
        assert.equal(status, 200);
    });
});
