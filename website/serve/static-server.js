// Serves a built copy of the document on 127.0.0.1 the way the desktop host answers its own pages:
// a path is looked up as is, then with ".html", then as a folder's "index.html"; the empty path is
// "/index.html"; an address of a legal document the site has no file for answers with the privacy policy,
// as the page itself would. Used by the browser tests and by `scripts/run.sh --site`.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';

const contentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.webp': 'image/webp',
    '.avif': 'image/avif',
    '.woff2': 'font/woff2',
    '.woff': 'font/woff',
    '.txt': 'text/plain; charset=utf-8',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
};

/**
 * The candidate files of a request path, in lookup order, or none for a path that would leave the root.
 * @param {string} root absolute folder
 * @param {string} requestPath the path of the address, still percent-encoded
 * @returns {string[] | undefined}
 */
export function candidateFiles(root, requestPath) {
    let path;
    try {
        path = decodeURIComponent(requestPath);
    } catch {
        return undefined;
    }
    if (path.includes('\0')) return undefined;
    if (path === '' || path === '/') return [join(root, 'index.html')];
    const base = resolve(root);
    const file = resolve(base, `.${path.startsWith('/') ? path : `/${path}`}`);
    if (file !== base && !file.startsWith(base + sep)) return undefined;
    return [file, `${file}.html`, join(file, 'index.html')];
}

// Pages whose route takes any value but whose files exist only for the values the content lists: a value
// without a file reads as its stand-in does (an unknown legal document shows the privacy policy).
// The page's data file goes with it, for moves between pages inside the document.
/** @type {[RegExp, string][]} */
const standIns = [[/^((?:\/[^/]+)?\/legal)\/[^/]+(\/__data\.json)?$/, '$1/privacy$2']];

/**
 * The page that answers for a path without a file of its own, if any.
 * @param {string} path the decoded path of the address
 * @returns {string | undefined}
 */
export function standInPath(path) {
    for (const [pattern, replacement] of standIns) {
        if (pattern.test(path)) return path.replace(pattern, replacement);
    }
    return undefined;
}

/**
 * The first candidate that is a file.
 * @param {string[]} candidates
 */
async function firstFile(candidates) {
    for (const candidate of candidates) {
        try {
            if ((await stat(candidate)).isFile()) return candidate;
        } catch {
            // not there: try the next form
        }
    }
    return undefined;
}

/**
 * Starts the server. A missing page is answered with status 404 and the build's fallback page
 * ("fallback.html" in the desktop copy, else "404.html"), so the document shows its own error page.
 * @param {{ root: string, port?: number }} options
 * @returns {Promise<{ url: string, close: () => Promise<void> }>}
 */
export async function startStaticServer({ root, port = 0 }) {
    const fallback = await firstFile([join(root, 'fallback.html'), join(root, '404.html')]);
    const server = createServer(async (request, response) => {
        const path = new URL(request.url ?? '/', 'http://127.0.0.1').pathname;
        const candidates = candidateFiles(root, path);
        let file = candidates && (await firstFile(candidates));
        const standIn = candidates && !file ? standInPath(decodeURIComponent(path)) : undefined;
        if (standIn) file = await firstFile(candidateFiles(root, standIn) ?? []);
        const served = file ?? fallback;
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405).end();
            return;
        }
        if (!served || (!file && !candidates)) {
            response.writeHead(candidates ? 404 : 400, { 'content-type': 'text/plain' }).end('not found');
            return;
        }
        const type =
            contentTypes[/** @type {keyof typeof contentTypes} */ (extname(served))] ?? 'application/octet-stream';
        response.writeHead(file ? 200 : 404, { 'content-type': type, 'cache-control': 'no-store' });
        if (request.method === 'HEAD') response.end();
        else createReadStream(served).pipe(response);
    });
    await new Promise((ready) => server.listen(port, '127.0.0.1', () => ready(undefined)));
    const address = server.address();
    const actualPort = typeof address === 'object' && address ? address.port : port;
    return {
        url: `http://127.0.0.1:${actualPort}`,
        close: () => new Promise((done) => server.close(() => done(undefined))),
    };
}

// node serve/static-server.js <folder> [port]
if (import.meta.url === `file://${process.argv[1]}`) {
    const [root = 'build', port = '4173'] = process.argv.slice(2);
    const { url } = await startStaticServer({ root: resolve(root), port: Number(port) });
    console.log(`serving ${resolve(root)} at ${url}`);
}
