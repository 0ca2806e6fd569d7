// An Overpass API server ("/overpass/api/interpreter", GET with the query in "data"), answering in its JSON
// format from the fixture elements around Barcelona. It understands what the program asks: a global
// "[bbox:south,west,north,east]", "[out:json]", and a union of "nwr" statements of tag filters, each
// ["key"="value"] (quoted, with backslash escapes) or [key=value]; ways and relations are placed at their
// "center". "/overpass/updated/api/interpreter" answers from a later edition of the same data: one
// fountain gone, one added.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const editions = {
    '/api/interpreter': 'barcelona.json',
    '/updated/api/interpreter': 'barcelona-updated.json',
};

const readEdition = (file) =>
    JSON.parse(readFileSync(fileURLToPath(new URL(`../fixtures/overpass/${file}`, import.meta.url)), 'utf8'));

const STRING = String.raw`"((?:[^"\\]|\\.)*)"`;
const BARE = String.raw`([^\]"=]+)`;
const ESCAPES = { n: '\n', t: '\t' };
const unescape = (text) => text.replace(/\\(.)/g, (_, c) => ESCAPES[c] ?? c);

const FILTER_SOURCE = String.raw`\[\s*(?:${STRING}|${BARE})\s*=\s*(?:${STRING}|${BARE})\s*\]`;
const FILTER = new RegExp(FILTER_SOURCE, 'g');
const STATEMENT = new RegExp(String.raw`\s*nwr((?:${FILTER_SOURCE})+)\s*;`, 'y');

/** @returns {{ bbox: number[], statements: [string, string][][] } | undefined} */
export function parseQuery(text) {
    const header = /^\s*\[bbox:([^\]]+)\]\s*\[out:json\]\s*;\s*\((.*)\)\s*;\s*out center\s*;\s*$/s.exec(text);
    if (!header) return undefined;
    const bbox = header[1].split(',').map(Number);
    if (bbox.length !== 4 || bbox.some((n) => !Number.isFinite(n))) return undefined;
    const body = header[2];
    const statements = [];
    STATEMENT.lastIndex = 0;
    while (STATEMENT.lastIndex < body.trimEnd().length) {
        const match = STATEMENT.exec(body);
        if (!match) return undefined;
        statements.push(
            [...match[1].matchAll(FILTER)].map((m) => [
                m[1] !== undefined ? unescape(m[1]) : m[2].trim(),
                m[3] !== undefined ? unescape(m[3]) : m[4].trim(),
            ]),
        );
    }
    return { bbox, statements };
}

const positionOf = (element) => element.center ?? { lat: element.lat, lon: element.lon };

function selects(element, { bbox: [south, west, north, east], statements }) {
    const { lat, lon } = positionOf(element);
    if (!(lat >= south && lat <= north && lon >= west && lon <= east)) return false;
    const tags = element.tags ?? {};
    return statements.some((filters) =>
        filters.every(([key, value]) => Object.hasOwn(tags, key) && tags[key] === value),
    );
}

const badRequest = (message) => ({
    status: 400,
    type: 'text/html; charset=utf-8',
    body: `<!DOCTYPE html><html><body><p><strong style="color:#FF0000">Error</strong>: line 1: parse error: ${message}</p></body></html>`,
});

/** @type {import('../index').Handler} */
export default {
    prefix: '/overpass',
    handle({ path, url }) {
        const file = editions[path];
        if (!file) return undefined;
        const data = url.searchParams.get('data');
        if (!data) return badRequest('no query given');
        const query = parseQuery(data);
        if (!query) return badRequest('not a query this server understands');
        const edition = readEdition(file);
        return {
            type: 'application/json',
            body: JSON.stringify(
                { ...edition, elements: edition.elements.filter((element) => selects(element, query)) },
                null,
                1,
            ),
        };
    },
};
