// A throw-away PostgreSQL cluster in a temporary folder, on a free loopback port. PostgreSQL refuses to run
// as root, so under root the cluster belongs to the unprivileged user "nobody".
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { chownSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const RUN_AS = 'nobody';
/** Names the folder of a template made by makeClusterTemplate(); clusters then start from a copy of it. */
export const TEMPLATE_VARIABLE = 'TRAMVALE_PG_TEMPLATE';

function postgresBin() {
    const root = '/usr/lib/postgresql';
    /** @type {string[]} */
    let versions = [];
    try {
        versions = readdirSync(root).filter((v) => /^\d+$/.test(v));
    } catch {
        // reported below
    }
    if (versions.length === 0) throw new Error('PostgreSQL is not installed (Debian package "postgresql")');
    versions.sort((a, b) => Number(b) - Number(a));
    return join(root, versions[0], 'bin');
}

/** @returns {Promise<number>} */
function freePort() {
    return new Promise((resolve, reject) => {
        const probe = createServer();
        probe.once('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = /** @type {import('node:net').AddressInfo} */ (probe.address());
            probe.close(() => resolve(port));
        });
    });
}

const readLog = (/** @type {string} */ folder) => {
    try {
        return readFileSync(join(folder, 'log'), 'utf8');
    } catch {
        return '';
    }
};

const asRoot = () => process.getuid?.() === 0;

/** Runs a program as the cluster's owner: this user, or "nobody" under root. */
function runAsOwner(/** @type {string} */ file, /** @type {string[]} */ args) {
    const [program, argv] = asRoot() ? ['runuser', ['-u', RUN_AS, '--', file, ...args]] : [file, args];
    return execFileSync(program, argv, { stdio: ['ignore', 'pipe', 'pipe'] });
}

/** A temporary folder of the cluster's owner, holding the superuser's password. @param {string} password */
function ownedFolder(password) {
    const folder = mkdtempSync(join(tmpdir(), 'tramvale-pg-'));
    const passwordFile = join(folder, 'password');
    writeFileSync(passwordFile, password, { mode: 0o600 });
    if (asRoot()) {
        const uid = Number(execFileSync('id', ['-u', RUN_AS]).toString());
        const gid = Number(execFileSync('id', ['-g', RUN_AS]).toString());
        chownSync(folder, uid, gid);
        chownSync(passwordFile, uid, gid);
    }
    return { folder, passwordFile };
}

/** @param {string} data @param {string} passwordFile */
function initCluster(data, passwordFile) {
    runAsOwner(join(postgresBin(), 'initdb'), [
        '-D',
        data,
        '-U',
        'postgres',
        `--pwfile=${passwordFile}`,
        '-A',
        'scram-sha-256',
        '-E',
        'UTF8',
        '--locale=C',
        '--no-sync',
    ]);
}

/**
 * A cluster made once for a test run and never started: `initdb` costs some 3 s of processor time, a copy
 * of its folder a tenth of that. Clusters started while TEMPLATE_VARIABLE names the folder copy it.
 */
export function makeClusterTemplate() {
    const { folder, passwordFile } = ownedFolder(randomBytes(24).toString('hex'));
    try {
        initCluster(join(folder, 'data'), passwordFile);
    } catch (error) {
        rmSync(folder, { recursive: true, force: true });
        throw error;
    }
    return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

export async function startCluster() {
    const bin = postgresBin();
    const template = process.env[TEMPLATE_VARIABLE];
    const password = template ? readFileSync(join(template, 'password'), 'utf8') : randomBytes(24).toString('hex');
    const { folder, passwordFile } = ownedFolder(password);
    /** @param {string} program @param {string[]} args */
    const run = (program, args) => runAsOwner(join(bin, program), args);
    const data = join(folder, 'data');
    let port;
    try {
        if (template) runAsOwner('cp', ['-a', join(template, 'data'), data]);
        else initCluster(data, passwordFile);
        rmSync(passwordFile);
        // The free port is only free until someone else takes it: another one is tried when it was taken.
        for (let attempt = 1; ; attempt++) {
            port = await freePort();
            const options = `-h 127.0.0.1 -p ${port} -k ${folder} -c timezone=UTC -c fsync=off -c synchronous_commit=off -c full_page_writes=off`;
            try {
                run('pg_ctl', ['-D', data, '-l', join(folder, 'log'), '-w', '-o', options, 'start']);
                break;
            } catch (error) {
                if (attempt === 3 || !/could not bind|could not create any TCP\/IP sockets/.test(readLog(folder)))
                    throw error;
            }
        }
    } catch (error) {
        rmSync(folder, { recursive: true, force: true });
        // A failed program carries its error output; anything else only its message.
        const failure = /** @type {Error & { stderr?: Buffer }} */ (error);
        throw new Error(`PostgreSQL did not start: ${failure.stderr?.toString() || failure.message}`, {
            cause: error,
        });
    }
    let stopped = false;
    return {
        connection: { host: '127.0.0.1', port, user: 'postgres', password, database: 'postgres' },
        stop() {
            if (stopped) return;
            stopped = true;
            try {
                run('pg_ctl', ['-D', data, '-w', '-m', 'fast', 'stop']);
            } finally {
                rmSync(folder, { recursive: true, force: true });
            }
        },
    };
}
