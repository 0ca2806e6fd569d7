// An Overpass API server ("/overpass/api/interpreter", GET with the query in "data"), answering in its JSON
// format from the fixture elements around Barcelona. It understands what the program asks: a global
// "[bbox:south,west,north,east]", "[out:json]", and a union of "nwr" statements of tag filters, each
// ["key"="value"] (quoted, with backslash escapes) or [key=value]; ways and relations are placed at their
// "center". "/overpass/updated/api/interpreter" answers from a later edition of the same data: one
// fountain gone, one added.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

/** @type {Record<string, string>} */
const editions = {
    '/api/interpreter': 'barcelona.json',
    '/updated/api/interpreter': 'barcelona-updated.json',
};

/**
 * @typedef {{ lat?: number, lon?: number, center?: { lat: number, lon: number }, tags?: Record<string, string> }} OverpassElement
 * @typedef {{ bbox: [number, number, number, number], statements: [string, string][][] }} Query
 */

/** @param {string} file @returns {{ elements: OverpassElement[] }} */
const readEdition = (file) =>
    JSON.parse(readFileSync(fileURLToPath(new URL(`../fixtures/overpass/${file}`, import.meta.url)), 'utf8'));

const STRING = String.raw`"((?:[^"\\]|\\.)*)"`;
const BARE = String.raw`([^\]"=]+)`;
/** @type {Record<string, string>} */
const ESCAPES = { n: '\n', t: '\t' };
const unescape = (/** @type {string} */ text) => text.replace(/\\(.)/g, (_, c) => ESCAPES[c] ?? c);

const FILTER_SOURCE = String.raw`\[\s*(?:${STRING}|${BARE})\s*=\s*(?:${STRING}|${BARE})\s*\]`;
const FILTER = new RegExp(FILTER_SOURCE, 'g');
const STATEMENT = new RegExp(String.raw`\s*nwr((?:${FILTER_SOURCE})+)\s*;`, 'y');

/** @param {string} text @returns {Query | undefined} */
export function parseQuery(text) {
    const header = /^\s*\[bbox:([^\]]+)\]\s*\[out:json\]\s*;\s*\((.*)\)\s*;\s*out center\s*;\s*$/s.exec(text);
    if (!header) return undefined;
    const numbers = header[1].split(',').map(Number);
    if (numbers.length !== 4 || numbers.some((n) => !Number.isFinite(n))) return undefined;
    const [south, west, north, east] = numbers;
    const body = header[2];
    /** @type {[string, string][][]} */
    const statements = [];
    STATEMENT.lastIndex = 0;
    while (STATEMENT.lastIndex < body.trimEnd().length) {
        const match = STATEMENT.exec(body);
        if (!match) return undefined;
        statements.push(
            [...match[1].matchAll(FILTER)].map(
                (m) =>
                    /** @type {[string, string]} */ ([
                        m[1] !== undefined ? unescape(m[1]) : m[2].trim(),
                        m[3] !== undefined ? unescape(m[3]) : m[4].trim(),
                    ]),
            ),
        );
    }
    return { bbox: [south, west, north, east], statements };
}

const positionOf = (/** @type {OverpassElement} */ element) => element.center ?? { lat: element.lat, lon: element.lon };

/** @param {OverpassElement} element @param {Query} query */
function selects(element, { bbox: [south, west, north, east], statements }) {
    const { lat, lon } = positionOf(element);
    if (lat === undefined || lon === undefined) return false;
    if (!(lat >= south && lat <= north && lon >= west && lon <= east)) return false;
    const tags = element.tags ?? {};
    return statements.some((filters) =>
        filters.every(([key, value]) => Object.hasOwn(tags, key) && tags[key] === value),
    );
}

const badRequest = (/** @type {string} */ message) => ({
    status: 400,
    type: 'text/html; charset=utf-8',
    body: `<!DOCTYPE html><html><body><p><strong style="color:#FF0000">Error</strong>: line 1: parse error: ${message}</p></body></html>`,
});

/** @type {import('../index.js').Handler} */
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
