// Overpass QL for the point-of-interest queries of the catalogue, and the test of which query an element
// of a reply belongs to.
import { overpassQueries, type TagFilter } from '../../catalogue/overpass-queries';

/** Longitude and latitude bounds: [west, south, east, north]. */
export type BBox = [number, number, number, number];

/** An element of an Overpass JSON reply ("out center"). */
export interface OverpassElement {
    type: 'node' | 'way' | 'relation' | string;
    id: number;
    lat?: number;
    lon?: number;
    /** Ways and relations: the middle of their bounds. */
    center?: { lat: number; lon: number };
    tags?: Record<string, string>;
}

export interface OverpassReply {
    elements?: OverpassElement[];
}

const filtersOf = (tags: TagFilter | TagFilter[]): TagFilter[] => (Array.isArray(tags) ? tags : [tags]);

/** A QL string literal: keys and values are user-visible data, never QL syntax. */
export function overpassString(text: string): string {
    return '"' + text.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/\n/g, '\\n').replace(/\t/g, '\\t') + '"';
}

const tagFilter = (key: string, value: string) => `[${overpassString(key)}=${overpassString(value)}]`;

/** The statements of one tag filter: one per value of its first key with several values. */
function statements(filter: TagFilter): string {
    const entries = Object.entries(filter);
    const listKey = entries.find(([, value]) => Array.isArray(value))?.[0];
    const statement = (choice?: string) =>
        'nwr' +
        entries.map(([key, value]) => tagFilter(key, key === listKey ? choice! : (value as string))).join('') +
        ';';
    if (listKey === undefined) return statement();
    return (filter[listKey] as string[]).map((value) => statement(value)).join('');
}

/** Overpass QL asking for every element of the queries in the box, ways and relations with their centre. */
export function buildOverpassQuery([west, south, east, north]: BBox, queryIds: readonly string[]): string {
    const body = queryIds
        .map((id) => overpassQueries[id])
        .filter((query) => query !== undefined)
        .flatMap((query) => filtersOf(query.tags).map(statements))
        .join('');
    return `[bbox:${south},${west},${north},${east}][out:json];(${body});out center;`;
}

function filterMatches(filter: TagFilter, tags: Record<string, string>): boolean {
    return Object.entries(filter).every(([key, value]) =>
        Array.isArray(value) ? Object.hasOwn(tags, key) && value.includes(tags[key]) : tags[key] === value,
    );
}

/** Whether the element carries the tags of the query (of any of its filters). */
export function poiMatchesQuery(element: Pick<OverpassElement, 'tags'>, queryId: string): boolean {
    const query = overpassQueries[queryId];
    if (!query) return false;
    const tags = element.tags ?? {};
    return filtersOf(query.tags).some((filter) => filterMatches(filter, tags));
}
