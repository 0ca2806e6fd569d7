// GPX files on a web server, as pages name them by address: the repository's real GPX fixtures by file name.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';

const folder = fileURLToPath(new URL('../../../fixtures/gpx-real/', import.meta.url));

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/gpx-files',
    async handle({ path }) {
        // A plain file name only: nothing outside the fixture folder is ever read.
        const m = /^\/([\w.-]+\.gpx)$/.exec(path);
        if (!m || m[1].startsWith('.')) return undefined;
        try {
            return { type: 'application/gpx+xml', body: await readFile(folder + m[1]) };
        } catch {
            return undefined;
        }
    },
};
