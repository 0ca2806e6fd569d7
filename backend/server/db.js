// The database connection: migrations, and transactions run under the caller's role and claims.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import pg from 'pg';

const backendDir = join(dirname(fileURLToPath(import.meta.url)), '..');
const REQUEST_ROLES = new Set(['anon', 'authenticated', 'service_role']);

// Numbers and timestamps reach the client as JSON built by the database; these keep the driver out of it.
pg.types.setTypeParser(pg.types.builtins.INT8, (v) => Number(v));

/** @typedef {import('pg').Pool} Pool */
/**
 * A connection inside a caller's transaction; asServer() leaves the caller's role for the rest of it.
 * @typedef {import('pg').PoolClient & { asServer: () => Promise<unknown> }} CallerClient
 */

/** @param {import('pg').PoolConfig} connection */
export function openPool(connection) {
    const pool = new pg.Pool({ ...connection, max: 10 });
    // An idle connection the database drops (a restart, an administrator's command) leaves the pool, which
    // opens a new one on the next request; unheard, its error would end the whole backend.
    pool.on('error', (error) => console.error(`database connection dropped: ${error.message}`));
    return pool;
}

/**
 * Applies the local platform schema (what a hosted backend provides), then the project's migrations.
 * @param {{ query(sql: string): Promise<unknown> }} pool
 */
export async function applyMigrations(pool) {
    for (const folder of ['platform', 'migrations']) {
        const dir = join(backendDir, folder);
        for (const file of readdirSync(dir)
            .filter((f) => f.endsWith('.sql'))
            .sort()) {
            try {
                await pool.query(readFileSync(join(dir, file), 'utf8'));
            } catch (error) {
                throw new Error(`${folder}/${file}: ${/** @type {Error} */ (error).message}`, { cause: error });
            }
        }
    }
}

/**
 * Runs fn(client) in one transaction as the request's role with its claims, so the row rules decide.
 * fn may call client.asServer() to leave the caller's role for the rest of the transaction.
 * @template T
 * @param {Pool} pool @param {import('./jwt.js').Claims | null | undefined} claims
 * @param {(client: CallerClient) => Promise<T>} fn
 */
export async function asCaller(pool, claims, fn) {
    const role = claims?.role;
    if (role === undefined || !REQUEST_ROLES.has(role)) throw new Error('unknown request role');
    const client = /** @type {import('pg').PoolClient & { asServer?: CallerClient['asServer'] }} */ (
        await pool.connect()
    );
    try {
        await client.query('begin');
        await client.query("select set_config('request.jwt.claims', $1, true)", [JSON.stringify(claims)]);
        // The role is one of three fixed names, never the caller's text.
        await client.query(`set local role ${role}`);
        client.asServer = () => client.query('reset role');
        const result = await fn(/** @type {CallerClient} */ (client));
        await client.query('commit');
        return result;
    } catch (error) {
        await client.query('rollback').catch(() => {});
        throw error;
    } finally {
        delete client.asServer;
        client.release();
    }
}
