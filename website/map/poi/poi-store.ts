// The points-of-interest cache in the local database: which query was asked for which tile and when, and
// the points the answers held, shown from here so that a place seen once shows at once and offline.
import Dexie, { liveQuery } from 'dexie';
import type { Feature, FeatureCollection, Point } from 'geojson';
import { readable, type Readable } from 'svelte/store';
import { db as defaultDatabase, type Database, type OverpassDataRecord } from '../../store/db';
import { poiMatchesQuery, type OverpassElement, type OverpassReply } from './overpass-query';
import { tileBounds, type TileXY } from './tiles';

/** A tile is asked again for a query once its answer is this old: a week. */
export const EXPIRATION_TIME = 168 * 60 * 60 * 1000;

export interface PoiProperties {
    id: number;
    lat: number;
    lon: number;
    query: string;
    /** The map image: "overpass-" + query id. */
    icon: string;
    tags: Record<string, string>;
    type: string;
}

export type PoiFeature = Feature<Point, PoiProperties>;

type StoredPoi = OverpassDataRecord & { poi: PoiFeature };

export const poiIconId = (queryId: string) => `overpass-${queryId}`;

/** The point of an element for one query; none for an element without a position. */
export function poiFeature(element: OverpassElement, queryId: string): PoiFeature | undefined {
    const lat = element.center?.lat ?? element.lat;
    const lon = element.center?.lon ?? element.lon;
    if (typeof lat !== 'number' || typeof lon !== 'number') return undefined;
    return {
        type: 'Feature',
        geometry: { type: 'Point', coordinates: [lon, lat] },
        properties: {
            id: element.id,
            lat,
            lon,
            query: queryId,
            icon: poiIconId(queryId),
            tags: element.tags ?? {},
            type: element.type,
        },
    };
}

/** Of the selected queries, those the tile has no answer for younger than the expiration time. */
export async function expiredQueries(
    database: Database,
    { x, y }: TileXY,
    selected: readonly string[],
    now: number,
    expirationTime = EXPIRATION_TIME,
): Promise<string[]> {
    const rows = await database.overpasstiles.where('[x+y]').equals([x, y]).toArray();
    const fresh = new Set(rows.filter((row) => now - row.time < expirationTime).map((row) => row.query));
    return selected.filter((query) => !fresh.has(query));
}

function inside([west, south, east, north]: number[], poi: PoiFeature): boolean {
    const [lon, lat] = poi.geometry.coordinates;
    return lon >= west && lon <= east && lat >= south && lat <= north;
}

/**
 * Stores an answer for a tile: every asked query is marked answered now, and its points inside the tile
 * become those of the answer, so points gone from the map data go from here too. A reply without an
 * element list stores nothing.
 */
export async function storeOverpassData(
    database: Database,
    { x, y }: TileXY,
    queries: readonly string[],
    reply: OverpassReply,
    now: number,
): Promise<void> {
    const elements = reply.elements;
    if (!Array.isArray(elements)) return;
    const tiles = queries.map((query) => ({ x, y, query, time: now }));
    const data: StoredPoi[] = [];
    for (const element of elements) {
        for (const query of queries) {
            if (!poiMatchesQuery(element, query)) continue;
            const poi = poiFeature(element, query);
            if (poi) data.push({ query, id: element.id, poi });
        }
    }
    const bounds = tileBounds(x, y);
    await database.transaction('rw', database.overpasstiles, database.overpassdata, async () => {
        for (const query of queries) {
            await database.overpassdata
                .where('[query+id]')
                .between([query, Dexie.minKey], [query, Dexie.maxKey], true, true)
                .filter((row) => inside(bounds, (row as StoredPoi).poi))
                .delete();
        }
        await database.overpasstiles.bulkPut(tiles);
        await database.overpassdata.bulkPut(data);
    });
}

const emptyCollection = (): FeatureCollection<Point, PoiProperties> => ({ type: 'FeatureCollection', features: [] });

/** Every stored point, kept current by a live query of the table while anything listens. */
export function createPoiFeatures(database: Database): Readable<FeatureCollection<Point, PoiProperties>> {
    return readable(emptyCollection(), (set) => {
        const subscription = liveQuery(() => database.overpassdata.toArray()).subscribe({
            next: (rows) => set({ type: 'FeatureCollection', features: (rows as StoredPoi[]).map((row) => row.poi) }),
            error: (error) => console.error(error),
        });
        return () => subscription.unsubscribe();
    });
}

export const poiFeatures = createPoiFeatures(defaultDatabase);
