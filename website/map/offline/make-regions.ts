// Writes static/offline-regions.json, the predefined regions of the offline download.
//
// Sources and licences (see static/offline-regions.LICENSE.txt):
// - Spain's 17 autonomous communities: the package es-atlas (MIT, Martín González), TopoJSON made from the
//   Instituto Geográfico Nacional's boundary lines ("Líneas límite", © Instituto Geográfico Nacional de
//   España, CC BY 4.0).
// - Andorra: the package world-atlas (ISC, Michael Bostock), TopoJSON of Natural Earth's 1:10m countries
//   (public domain).
// - The eight mountain ranges have no official boundary: their outlines are drawn by hand below.
// Simplification: topojson-simplify's Visvalingam weights; a community above 500 points gets the smallest
// weight that brings it to 500, so shared borders keep the source's points wherever the budget allows.
// Exclaves and islets of fewer than 12 points keep all of them; islands beyond the eight largest are left
// out. Coordinates are rounded to 4 decimals (about 10 m).
//
// Run: npm run regions -w website
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { feature } from 'topojson-client';
import { presimplify, simplify } from 'topojson-simplify';
import type { GeometryCollection, Objects, Topology } from 'topojson-specification';
import type { MultiPolygon, Polygon } from 'geojson';
import type { OfflineRegion } from './regions';

type Polygons = OfflineRegion['polygons'];
type Names = OfflineRegion['name'];

export const SOURCE_CREDIT =
    '© Instituto Geográfico Nacional de España (CC BY 4.0) via es-atlas; Natural Earth via world-atlas; ' +
    'mountain ranges drawn by hand; simplified';
export const MAX_POINTS = 500;
export const MAX_POLYGONS = 8;
const SMALL_RING = 12;

const mountains: { id: string; name: Names; outline: number[][] }[] = [
    {
        id: 'pirineu-oriental',
        name: { ca: 'Pirineu català', es: 'Pirineo catalán', en: 'Catalan Pyrenees' },
        outline: [
            [0.65, 42.85],
            [1.45, 42.75],
            [1.75, 42.6],
            [2.1, 42.5],
            [2.7, 42.45],
            [3.2, 42.45],
            [3.15, 42.25],
            [2.4, 42.15],
            [1.6, 42.1],
            [0.7, 42.2],
        ],
    },
    {
        id: 'pirineu-central',
        name: { ca: 'Pirineu aragonès', es: 'Pirineo aragonés', en: 'Aragonese Pyrenees' },
        outline: [
            [-1.0, 42.85],
            [-0.3, 42.85],
            [0.3, 42.75],
            [0.7, 42.85],
            [0.75, 42.25],
            [0.2, 42.2],
            [-0.6, 42.3],
            [-1.0, 42.55],
        ],
    },
    {
        id: 'pirineu-occidental',
        name: { ca: 'Pirineu navarrès', es: 'Pirineo navarro', en: 'Navarrese Pyrenees' },
        outline: [
            [-1.75, 43.25],
            [-1.4, 43.15],
            [-1.0, 43.05],
            [-0.75, 42.9],
            [-0.85, 42.7],
            [-1.3, 42.7],
            [-1.7, 42.85],
        ],
    },
    {
        id: 'pirineus',
        name: { ca: 'Tot el Pirineu', es: 'Todo el Pirineo', en: 'Whole Pyrenees' },
        outline: [
            [-1.8, 43.3],
            [-0.7, 43.1],
            [0.7, 42.9],
            [1.7, 42.75],
            [3.2, 42.55],
            [3.25, 42.2],
            [2.0, 42.05],
            [0.5, 42.1],
            [-1.0, 42.4],
            [-1.8, 42.8],
        ],
    },
    {
        id: 'picos-europa',
        name: { ca: 'Picos de Europa', es: 'Picos de Europa', en: 'Picos de Europa' },
        outline: [
            [-5.15, 43.3],
            [-4.85, 43.3],
            [-4.6, 43.22],
            [-4.55, 43.1],
            [-4.85, 43.05],
            [-5.15, 43.1],
        ],
    },
    {
        id: 'sierra-nevada',
        name: { ca: 'Sierra Nevada', es: 'Sierra Nevada', en: 'Sierra Nevada' },
        outline: [
            [-3.7, 37.2],
            [-3.2, 37.2],
            [-2.75, 37.12],
            [-2.6, 37.05],
            [-3.0, 36.95],
            [-3.55, 36.95],
            [-3.75, 37.05],
        ],
    },
    {
        id: 'gredos-guadarrama',
        name: { ca: 'Gredos i Guadarrama', es: 'Gredos y Guadarrama', en: 'Gredos and Guadarrama' },
        outline: [
            [-5.7, 40.35],
            [-5.0, 40.45],
            [-4.35, 40.55],
            [-3.85, 40.95],
            [-3.45, 41.15],
            [-3.3, 41.05],
            [-3.8, 40.7],
            [-4.5, 40.3],
            [-5.2, 40.15],
            [-5.75, 40.2],
        ],
    },
    {
        id: 'montseny-montserrat',
        name: {
            ca: 'Montseny, Montserrat i Prelitoral',
            es: 'Montseny, Montserrat y Prelitoral',
            en: 'Montseny, Montserrat and Prelittoral',
        },
        outline: [
            [1.7, 41.55],
            [1.95, 41.7],
            [2.3, 41.85],
            [2.55, 41.8],
            [2.55, 41.6],
            [2.2, 41.45],
            [1.85, 41.45],
        ],
    },
];

/** The communities with their statistical code in es-atlas (the first two digits of the INE code). */
const communities: { id: string; code: string; name: Names }[] = [
    { id: 'catalunya', code: '09', name: { ca: 'Catalunya', es: 'Cataluña', en: 'Catalonia' } },
    { id: 'aragon', code: '02', name: { ca: 'Aragó', es: 'Aragón', en: 'Aragon' } },
    { id: 'navarra', code: '15', name: { ca: 'Navarra', es: 'Navarra', en: 'Navarre' } },
    { id: 'pais-vasco', code: '16', name: { ca: 'País Basc', es: 'País Vasco', en: 'Basque Country' } },
    { id: 'la-rioja', code: '17', name: { ca: 'La Rioja', es: 'La Rioja', en: 'La Rioja' } },
    { id: 'cantabria', code: '06', name: { ca: 'Cantàbria', es: 'Cantabria', en: 'Cantabria' } },
    { id: 'asturias', code: '03', name: { ca: 'Astúries', es: 'Asturias', en: 'Asturias' } },
    { id: 'galicia', code: '12', name: { ca: 'Galícia', es: 'Galicia', en: 'Galicia' } },
    {
        id: 'castilla-y-leon',
        code: '07',
        name: { ca: 'Castella i Lleó', es: 'Castilla y León', en: 'Castile and León' },
    },
    {
        id: 'madrid',
        code: '13',
        name: { ca: 'Comunitat de Madrid', es: 'Comunidad de Madrid', en: 'Community of Madrid' },
    },
    {
        id: 'castilla-la-mancha',
        code: '08',
        name: { ca: 'Castella-la Manxa', es: 'Castilla-La Mancha', en: 'Castilla-La Mancha' },
    },
    { id: 'extremadura', code: '11', name: { ca: 'Extremadura', es: 'Extremadura', en: 'Extremadura' } },
    {
        id: 'valencia',
        code: '10',
        name: { ca: 'Comunitat Valenciana', es: 'Comunidad Valenciana', en: 'Valencian Community' },
    },
    { id: 'murcia', code: '14', name: { ca: 'Regió de Múrcia', es: 'Región de Murcia', en: 'Region of Murcia' } },
    { id: 'andalucia', code: '01', name: { ca: 'Andalusia', es: 'Andalucía', en: 'Andalusia' } },
    { id: 'illes-balears', code: '04', name: { ca: 'Illes Balears', es: 'Islas Baleares', en: 'Balearic Islands' } },
    { id: 'canarias', code: '05', name: { ca: 'Canàries', es: 'Canarias', en: 'Canary Islands' } },
];

const andorra = { id: 'andorra', name: { ca: 'Andorra', es: 'Andorra', en: 'Andorra' } };

const require = createRequire(import.meta.url);
/** The packages' topologies: every geometry carries its name. */
type Named = Topology<Objects<{ name: string }>>;
const readTopology = (module: string) => JSON.parse(readFileSync(require.resolve(module), 'utf8')) as Named;

const round = (value: number) => Math.round(value * 1e4) / 1e4;

/** A rounded ring without the repeated points rounding leaves. */
const roundRing = (ring: number[][]) =>
    ring
        .map(([lon, lat]) => [round(lon), round(lat)])
        .filter((p, i, all) => i === 0 || p[0] !== all[i - 1][0] || p[1] !== all[i - 1][1]);

const isRing = (ring: number[][]) => ring.length >= 4;

/** Area of a ring in square degrees with longitudes shrunk by latitude; only used to rank islands. */
function ringArea(ring: number[][]): number {
    let sum = 0;
    for (let i = 0; i + 1 < ring.length; i++) {
        const k = Math.cos((((ring[i][1] + ring[i + 1][1]) / 2) * Math.PI) / 180);
        sum += (ring[i][0] * ring[i + 1][1] - ring[i + 1][0] * ring[i][1]) * k;
    }
    return Math.abs(sum) / 2;
}

function largestPolygons(polygons: Polygons): Polygons {
    if (polygons.length <= MAX_POLYGONS) return polygons;
    const kept = new Set(
        polygons
            .map((polygon, index) => ({ index, area: ringArea(polygon[0]) }))
            .sort((a, b) => b.area - a.area)
            .slice(0, MAX_POLYGONS)
            .map(({ index }) => index),
    );
    return polygons.filter((_, index) => kept.has(index));
}

export const pointCount = (polygons: Polygons) => polygons.flat().reduce((sum, ring) => sum + ring.length, 0);

/** One geometry of a topology as MultiPolygon coordinates. */
function polygonsOf(topology: Named, object: string, id: string, key: 'id' | 'name'): Polygons {
    const collection = feature(topology, topology.objects[object]) as GeoJSON.FeatureCollection<
        Polygon | MultiPolygon,
        { name: string }
    >;
    const found = collection.features.find((f) => (key === 'id' ? f.id === id : f.properties.name === id));
    if (!found) throw new Error(`${object}: no ${id}`);
    const geometry = found.geometry;
    return geometry.type === 'Polygon' ? [geometry.coordinates] : geometry.coordinates;
}

/** Rounded, islets beyond the largest dropped: the form the file keeps. */
const finished = (polygons: Polygons) =>
    largestPolygons(polygons.map((rings) => rings.map(roundRing).filter(isRing)).filter((rings) => rings.length > 0));

/** Small exclaves and islets would shrink to their arcs' end points: every point of theirs is kept. */
function keepSmallRings(topology: Named): Named {
    const arcs = topology.arcs as number[][][];
    const collection = topology.objects.autonomous_regions as GeometryCollection;
    for (const geometry of collection.geometries) {
        const polygons =
            geometry.type === 'Polygon' ? [geometry.arcs] : geometry.type === 'MultiPolygon' ? geometry.arcs : [];
        for (const ring of polygons.flat()) {
            const points = ring.map((index) => arcs[index < 0 ? ~index : index]);
            if (points.reduce((sum, arc) => sum + arc.length, 0) >= SMALL_RING) continue;
            for (const point of points.flat()) point[2] = Infinity;
        }
    }
    return topology;
}

/** Each community at the source's detail, or at the smallest weight that keeps it within the budget. */
function communityPolygons(): Map<string, Polygons> {
    const source = keepSmallRings(presimplify(readTopology('es-atlas/es/autonomous_regions.json')));
    const at = (weight: number, code: string) =>
        finished(polygonsOf(simplify(source, weight), 'autonomous_regions', code, 'id'));
    // Each distinct weight is a threshold that removes one more point; the search finds the least loss.
    const weights = [...new Set(source.arcs.flat().map((point) => point[2]))]
        .filter((w) => Number.isFinite(w))
        .sort((a, b) => a - b);
    const result = new Map<string, Polygons>();
    for (const { id, code } of communities) {
        let polygons = at(0, code);
        if (pointCount(polygons) > MAX_POINTS) {
            let low = 0;
            let high = weights.length - 1;
            while (low < high) {
                const middle = (low + high) >> 1;
                if (pointCount(at(weights[middle], code)) <= MAX_POINTS) high = middle;
                else low = middle + 1;
            }
            polygons = at(weights[low], code);
        }
        result.set(id, polygons);
    }
    return result;
}

const closed = (outline: number[][]) => [...outline, outline[0]];

/** The regions file's text: one region a line, so a change shows as a readable difference. */
export function makeRegionsFile(): string {
    const shapes = communityPolygons();
    const regions: OfflineRegion[] = [
        ...mountains.map(({ id, name, outline }) => ({
            id,
            group: 'mountains' as const,
            name,
            polygons: [[closed(outline)]],
        })),
        ...communities.map(({ id, name }) => ({
            id,
            group: 'communities' as const,
            name,
            polygons: shapes.get(id)!,
        })),
        {
            ...andorra,
            group: 'countries' as const,
            polygons: finished(
                polygonsOf(readTopology('world-atlas/countries-10m.json'), 'countries', 'Andorra', 'name'),
            ),
        },
    ];
    return (
        `{"source":${JSON.stringify(SOURCE_CREDIT)},"regions":[\n` +
        regions.map((region) => JSON.stringify(region)).join(',\n') +
        '\n]}\n'
    );
}

export const REGIONS_FILE = fileURLToPath(new URL('../../static/offline-regions.json', import.meta.url));

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
    writeFileSync(REGIONS_FILE, makeRegionsFile());
}
