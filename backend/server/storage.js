// The file service (/storage/v1): upload, download, copy, batch removal and batch signed addresses. Every
// object operation first runs its statement on storage.objects as the caller, so the bucket rules decide;
// only then does the server's own connection touch the bytes.
import { asCaller } from './db.js';
import { HttpError, readBody, readJson, sendJson } from './http.js';
import { signJwt, verifyJwt } from './jwt.js';

const MAX_OBJECT = 50 * 1024 * 1024;
// Served inline; anything else (HTML, SVG, scripts…) only as a download, so a file cannot run as a page.
const INLINE_TYPES = new Set(['image/png', 'image/jpeg', 'image/gif', 'image/webp', 'image/avif', 'application/pdf']);

/** @typedef {import('./http.js').Request} Request */
/** @typedef {import('./http.js').Response} Response */
/** @typedef {import('./db.js').CallerClient} CallerClient */
/**
 * A row of storage.objects as the answers use it.
 * @typedef {{ name: string, metadata?: { mimetype?: string } | null }} StoredObject
 */

/** @param {number} status @param {string} error @param {string} message */
const storageError = (status, error, message) => new HttpError(status, { statusCode: String(status), error, message });
const notFound = () => storageError(404, 'not_found', 'Object not found');

/** @param {unknown} thrown */
function databaseError(thrown) {
    if (thrown instanceof HttpError) return thrown;
    const error = /** @type {Error & { code?: string }} */ (thrown);
    if (error.code === '42501') return storageError(403, 'Unauthorized', 'new row violates row-level security policy');
    if (error.code === '23505') return storageError(409, 'Duplicate', 'The resource already exists');
    if (error.code === '23503') return storageError(404, 'Bucket not found', 'Bucket not found');
    return storageError(500, 'internal', error.message);
}

/** @param {unknown} key @returns {key is string} */
function validKey(key) {
    return (
        typeof key === 'string' &&
        key.length > 0 &&
        key.length <= 1024 &&
        ![...key].some((c) => c < ' ' || c === '\u007f' || c === '\\') &&
        key.split('/').every((part) => part !== '' && part !== '.' && part !== '..')
    );
}

/** @param {string} text */
function objectKey(text) {
    let key;
    try {
        key = decodeURIComponent(text);
    } catch {
        key = null;
    }
    if (!validKey(key)) throw storageError(400, 'InvalidKey', `Invalid key: ${text}`);
    return key;
}

/** The upload's bytes and type: the file part of a multipart body, or the raw body. @param {Request} req */
async function uploadedFile(req) {
    const body = await readBody(req, MAX_OBJECT);
    const type = String(req.headers['content-type'] ?? '');
    if (type.startsWith('multipart/form-data')) {
        const form = await new Response(body, { headers: { 'content-type': type } }).formData();
        const file = [...form.values()].find((v) => typeof v !== 'string');
        if (!file) throw storageError(400, 'InvalidRequest', 'No file in the upload');
        return { data: Buffer.from(await file.arrayBuffer()), contentType: file.type || 'application/octet-stream' };
    }
    return { data: body, contentType: type || 'application/octet-stream' };
}

/** @param {Response} res @param {StoredObject} object @param {Buffer} data @param {boolean} asDownload */
function sendObject(res, object, data, asDownload) {
    const type = object.metadata?.mimetype || 'application/octet-stream';
    const inline = INLINE_TYPES.has(type);
    const name = object.name.slice(object.name.lastIndexOf('/') + 1).replace(/[^\w.-]/g, '_');
    res.writeHead(200, {
        'content-type': type,
        'content-length': data.length,
        'x-content-type-options': 'nosniff',
        'cache-control': 'private, no-cache',
        'content-disposition': `${inline && !asDownload ? 'inline' : 'attachment'}; filename="${name}"`,
    });
    res.end(data);
}

/**
 * @param {{ pool: import('./db.js').Pool, secret: string, buckets: string[] }} options
 * @returns {import('./http.js').Service}
 */
export function createStorage({ pool, secret, buckets }) {
    const bucketOf = (/** @type {string} */ name) => {
        if (!buckets.includes(name)) throw storageError(404, 'Bucket not found', 'Bucket not found');
        return name;
    };
    /** @template T @param {Request} req @param {(client: CallerClient) => Promise<T>} fn */
    const asUser = async (req, fn) => {
        try {
            return await asCaller(pool, req.claims, fn);
        } catch (error) {
            throw databaseError(error);
        }
    };

    /** @param {Request} req @param {Response} res @param {string} bucket @param {string} key */
    async function upload(req, res, bucket, key) {
        const upsert = req.method === 'PUT' || req.headers['x-upsert'] === 'true';
        const { data, contentType } = await uploadedFile(req);
        const metadata = { mimetype: contentType, size: data.length };
        const id = await asUser(req, async (client) => {
            const sql = upsert
                ? `insert into storage.objects (bucket_id, name, owner, metadata) values ($1, $2, auth.uid(), $3)
                   on conflict (bucket_id, name) do update set metadata = excluded.metadata, updated_at = now() returning id`
                : 'insert into storage.objects (bucket_id, name, owner, metadata) values ($1, $2, auth.uid(), $3) returning id';
            const { rows } = await client.query(sql, [bucket, key, metadata]);
            await client.asServer();
            await client.query(
                'insert into storage.object_data (object_id, data) values ($1, $2) on conflict (object_id) do update set data = excluded.data',
                [rows[0].id, data],
            );
            return rows[0].id;
        });
        sendJson(res, 200, { Id: id, Key: `${bucket}/${key}` });
    }

    /**
     * The object row the caller may read, with its bytes, or not found.
     * @param {Request} req @param {string} bucket @param {string} key
     * @returns {Promise<{ object: StoredObject, data: Buffer }>}
     */
    async function readable(req, bucket, key) {
        return asUser(req, async (client) => {
            const { rows } = await client.query(
                'select id, name, metadata from storage.objects where bucket_id = $1 and name = $2',
                [bucket, key],
            );
            if (!rows[0]) throw notFound();
            await client.asServer();
            const data = await client.query('select data from storage.object_data where object_id = $1', [rows[0].id]);
            return { object: rows[0], data: data.rows[0]?.data ?? Buffer.alloc(0) };
        });
    }

    /** @param {Request} req @param {Response} res @param {string} bucket @param {string} key @param {URLSearchParams} query */
    async function download(req, res, bucket, key, query) {
        const { object, data } = await readable(req, bucket, key);
        sendObject(res, object, data, query.has('download'));
    }

    /** @param {Request} req @param {Response} res */
    async function copy(req, res) {
        const body = await readJson(req);
        const from = bucketOf(body.bucketId);
        const to = bucketOf(body.destinationBucket ?? from);
        if (!validKey(body.sourceKey) || !validKey(body.destinationKey))
            throw storageError(400, 'InvalidKey', 'Invalid key');
        await asUser(req, async (client) => {
            const source = await client.query(
                'select id, metadata from storage.objects where bucket_id = $1 and name = $2',
                [from, body.sourceKey],
            );
            if (!source.rows[0]) throw notFound();
            const made = await client.query(
                'insert into storage.objects (bucket_id, name, owner, metadata) values ($1, $2, auth.uid(), $3) returning id',
                [to, body.destinationKey, source.rows[0].metadata],
            );
            await client.asServer();
            await client.query(
                'insert into storage.object_data (object_id, data) select $1, data from storage.object_data where object_id = $2',
                [made.rows[0].id, source.rows[0].id],
            );
        });
        sendJson(res, 200, { Key: `${to}/${body.destinationKey}` });
    }

    /** @param {Request} req @param {Response} res @param {string} bucket */
    async function remove(req, res, bucket) {
        const body = await readJson(req);
        /** @type {unknown[]} */
        const prefixes = Array.isArray(body.prefixes) ? body.prefixes : [];
        const keys = prefixes.filter((p) => typeof p === 'string');
        if (keys.length === 0) throw storageError(400, 'InvalidRequest', 'prefixes must be a non-empty list');
        // Objects the caller may not remove are left alone and missing from the answer, as with the hosted service.
        const removed = await asUser(req, async (client) => {
            const { rows } = await client.query(
                'delete from storage.objects where bucket_id = $1 and name = any($2) returning id, name, bucket_id, owner, metadata, created_at, updated_at',
                [bucket, keys],
            );
            return rows;
        });
        sendJson(res, 200, removed);
    }

    /** @param {Request} req @param {Response} res @param {string} bucket */
    async function sign(req, res, bucket) {
        const body = await readJson(req);
        const expiresIn = Number(body.expiresIn);
        if (!Number.isInteger(expiresIn) || expiresIn <= 0)
            throw storageError(400, 'InvalidRequest', 'expiresIn must be a positive whole number');
        /** @type {unknown[]} */
        const paths = Array.isArray(body.paths) ? body.paths : [];
        const visible = await asUser(req, async (client) => {
            const { rows } = await client.query(
                'select name from storage.objects where bucket_id = $1 and name = any($2)',
                [bucket, paths.filter(validKey)],
            );
            return new Set(rows.map((/** @type {{ name: string }} */ r) => r.name));
        });
        const now = Math.floor(Date.now() / 1000);
        sendJson(
            res,
            200,
            paths.map((path) => {
                if (!validKey(path) || !visible.has(path))
                    return {
                        path,
                        error: 'Either the object does not exist or you do not have access to it',
                        signedURL: null,
                    };
                const signed = signJwt({ url: `${bucket}/${path}`, iat: now, exp: now + expiresIn }, secret);
                const encoded = path.split('/').map(encodeURIComponent).join('/');
                return { path, error: null, signedURL: `/object/sign/${bucket}/${encoded}?token=${signed}` };
            }),
        );
    }

    /** @param {Response} res @param {string} bucket @param {string} key @param {URLSearchParams} query */
    async function signedDownload(res, bucket, key, query) {
        const claims = verifyJwt(query.get('token'), secret);
        if (!claims || claims.url !== `${bucket}/${key}`)
            throw storageError(400, 'InvalidSignature', 'Invalid signature');
        const { rows } = await pool.query(
            'select o.name, o.metadata, d.data from storage.objects o join storage.object_data d on d.object_id = o.id where o.bucket_id = $1 and o.name = $2',
            [bucket, key],
        );
        if (!rows[0]) throw notFound();
        sendObject(res, rows[0], rows[0].data, query.has('download'));
    }

    return async function handleStorage(req, res, path, query) {
        let m;
        if ((m = path.match(/^\/object\/sign\/([^/]+)\/(.+)$/)) && req.method === 'GET')
            return signedDownload(res, bucketOf(m[1]), objectKey(m[2]), query);
        if (!req.claims) throw storageError(400, 'Unauthorized', "headers must have required property 'authorization'");
        if ((m = path.match(/^\/object\/sign\/([^/]+)$/)) && req.method === 'POST')
            return sign(req, res, bucketOf(m[1]));
        if (path === '/object/copy' && req.method === 'POST') return copy(req, res);
        if ((m = path.match(/^\/object\/authenticated\/([^/]+)\/(.+)$/)) && req.method === 'GET')
            return download(req, res, bucketOf(m[1]), objectKey(m[2]), query);
        if ((m = path.match(/^\/object\/([^/]+)$/)) && req.method === 'DELETE') return remove(req, res, bucketOf(m[1]));
        if ((m = path.match(/^\/object\/([^/]+)\/(.+)$/))) {
            const bucket = bucketOf(m[1]);
            const key = objectKey(m[2]);
            if (req.method === 'GET') return download(req, res, bucket, key, query);
            if (req.method === 'POST' || req.method === 'PUT') return upload(req, res, bucket, key);
        }
        throw storageError(404, 'not_found', 'Route not found');
    };
}
