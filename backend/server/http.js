// Small helpers shared by the services of the local backend.

/** @typedef {import('./jwt.js').Claims} Claims */
/**
 * A request, with the claims of its token once the server has read them.
 * @typedef {import('node:http').IncomingMessage & { claims?: Claims | null }} Request
 */
/** @typedef {import('node:http').ServerResponse} Response */
/**
 * One service below its prefix: `path` is the rest of the address, `query` its parameters.
 * @typedef {(req: Request, res: Response, path: string, query: URLSearchParams) => Promise<void>} Service
 */

export class HttpError extends Error {
    /**
     * body is the service's own error record, sent as JSON.
     * @param {number} status @param {{ message?: string, msg?: string, [field: string]: unknown }} body
     */
    constructor(status, body) {
        super(body.message ?? body.msg ?? 'error');
        this.status = status;
        this.body = body;
    }
}

/** @param {Request} req @param {number} limit */
export async function readBody(req, limit) {
    /** @type {Buffer[]} */
    const chunks = [];
    let size = 0;
    // A body over the limit is still read to its end, and dropped, so the connection can carry the next request.
    for await (const chunk of req) {
        size += chunk.length;
        if (size <= limit) chunks.push(chunk);
    }
    if (size > limit)
        throw new HttpError(413, {
            statusCode: '413',
            error: 'Payload too large',
            message: 'The object exceeded the maximum allowed size',
        });
    return Buffer.concat(chunks);
}

/** @param {Request} req @returns {Promise<any>} the parsed JSON, whatever the client sent */
export async function readJson(req, limit = 5 * 1024 * 1024) {
    const body = await readBody(req, limit);
    if (body.length === 0) return {};
    try {
        return JSON.parse(body.toString('utf8'));
    } catch {
        throw new HttpError(400, { code: 'PGRST102', message: 'Empty or invalid json', details: null, hint: null });
    }
}

/** @param {Response} res @param {number} status @param {unknown} value @param {Record<string, string>} headers */
export function sendJson(res, status, value, headers = {}) {
    const body = value === undefined ? '' : JSON.stringify(value);
    res.writeHead(status, { 'content-type': 'application/json; charset=utf-8', ...headers });
    res.end(body);
}

/** @param {Response} res @param {string} location */
export function redirect(res, location) {
    res.writeHead(303, { location });
    res.end();
}

/** @param {unknown} text */
export function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}
