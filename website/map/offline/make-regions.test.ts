import { readFileSync } from 'node:fs';
import booleanPointInPolygon from '@turf/boolean-point-in-polygon';
import { describe, expect, it } from 'vitest';
import { makeRegionsFile, MAX_POINTS, pointCount, REGIONS_FILE } from './make-regions';
import { regionShape, type OfflineRegion } from './regions';
import { latToTileY, lonToTileX, shapeTiles } from './tiling';

const regions = (JSON.parse(readFileSync(REGIONS_FILE, 'utf8')) as { regions: OfflineRegion[] }).regions;
const region = (id: string) => regions.find((r) => r.id === id)!;
const contains = (id: string, lon: number, lat: number) =>
    booleanPointInPolygon([lon, lat], { type: 'MultiPolygon', coordinates: region(id).polygons });

describe('the regions file', () => {
    it('is what its script makes from the boundary packages', () => {
        expect(makeRegionsFile()).toBe(readFileSync(REGIONS_FILE, 'utf8'));
    });

    it('draws each community with 100 to 500 points and at most 8 polygons', () => {
        for (const community of regions.filter((r) => r.group === 'communities')) {
            expect(pointCount(community.polygons), community.id).toBeGreaterThanOrEqual(100);
            expect(pointCount(community.polygons), community.id).toBeLessThanOrEqual(MAX_POINTS);
            expect(community.polygons.length, community.id).toBeLessThanOrEqual(8);
        }
    });

    // Towns a few kilometres from a border: inside their region, outside the neighbour, and their tile is
    // among the tiles a download of the region takes.
    it.each([
        ['Almacelles', 0.44, 41.732, 'catalunya', 'aragon'],
        ['Tamarite de Litera', 0.423, 41.868, 'aragon', 'catalunya'],
        ['Alcanar', 0.481, 40.543, 'catalunya', 'valencia'],
        ['Vinaròs', 0.475, 40.47, 'valencia', 'catalunya'],
        ['Llívia', 1.98, 42.464, 'catalunya', 'andorra'],
        ['La Seu d’Urgell', 1.46, 42.358, 'catalunya', 'andorra'],
        ['Sant Julià de Lòria', 1.491, 42.464, 'andorra', 'catalunya'],
        ['Encamp', 1.58, 42.536, 'andorra', 'catalunya'],
        ['Tudela', -1.606, 42.065, 'navarra', 'aragon'],
        ['Tarazona', -1.725, 41.905, 'aragon', 'navarra'],
        ['Ágreda', -1.92, 41.855, 'castilla-y-leon', 'aragon'],
        ['Ariza', -2.05, 41.313, 'aragon', 'castilla-y-leon'],
        ['Sarrión', -0.81, 40.142, 'aragon', 'valencia'],
        ['Barracas', -0.706, 40.03, 'valencia', 'aragon'],
        ['Molina de Aragón', -1.885, 40.844, 'castilla-la-mancha', 'aragon'],
        ['Altsasu', -2.168, 42.898, 'navarra', 'pais-vasco'],
        ['Zegama', -2.29, 42.976, 'pais-vasco', 'navarra'],
        ['Alfaro', -1.75, 42.18, 'la-rioja', 'navarra'],
        ['Cintruénigo', -1.803, 42.079, 'navarra', 'la-rioja'],
        ['Haro', -2.847, 42.577, 'la-rioja', 'pais-vasco'],
        ['Labastida', -2.795, 42.59, 'pais-vasco', 'la-rioja'],
        ['Treviño', -2.75, 42.733, 'castilla-y-leon', 'pais-vasco'],
        ['Ezcaray', -3.013, 42.325, 'la-rioja', 'castilla-y-leon'],
        ['Belorado', -3.19, 42.42, 'castilla-y-leon', 'la-rioja'],
        ['Otañes', -3.197, 43.345, 'cantabria', 'pais-vasco'],
        ['Muskiz', -3.113, 43.322, 'pais-vasco', 'cantabria'],
        ['San Vicente de la Barquera', -4.4, 43.384, 'cantabria', 'asturias'],
        ['Llanes', -4.755, 43.42, 'asturias', 'cantabria'],
        ['Reinosa', -4.14, 43.0, 'cantabria', 'castilla-y-leon'],
        ['Aguilar de Campoo', -4.26, 42.795, 'castilla-y-leon', 'cantabria'],
        ['Vegadeo', -7.05, 43.467, 'asturias', 'galicia'],
        ['A Pontenova', -7.193, 43.348, 'galicia', 'asturias'],
        ['Cangas del Narcea', -6.55, 43.177, 'asturias', 'castilla-y-leon'],
        ['Villablino', -6.317, 42.94, 'castilla-y-leon', 'asturias'],
        ['O Barco de Valdeorras', -6.98, 42.416, 'galicia', 'castilla-y-leon'],
        ['Villafranca del Bierzo', -6.81, 42.606, 'castilla-y-leon', 'galicia'],
        ['El Espinar', -4.25, 40.718, 'castilla-y-leon', 'madrid'],
        ['Guadarrama', -4.09, 40.672, 'madrid', 'castilla-y-leon'],
        ['Cebreros', -4.46, 40.458, 'castilla-y-leon', 'madrid'],
        ['San Martín de Valdeiglesias', -4.4, 40.362, 'madrid', 'castilla-y-leon'],
        ['Béjar', -5.763, 40.386, 'castilla-y-leon', 'extremadura'],
        ['Hervás', -5.86, 40.275, 'extremadura', 'castilla-y-leon'],
        ['Ayllón', -3.375, 41.419, 'castilla-y-leon', 'castilla-la-mancha'],
        ['Atienza', -2.87, 41.2, 'castilla-la-mancha', 'castilla-y-leon'],
        ['Alcalá de Henares', -3.364, 40.482, 'madrid', 'castilla-la-mancha'],
        ['Azuqueca de Henares', -3.265, 40.565, 'castilla-la-mancha', 'madrid'],
        ['Aranjuez', -3.602, 40.032, 'madrid', 'castilla-la-mancha'],
        ['Oropesa', -5.175, 39.918, 'castilla-la-mancha', 'extremadura'],
        ['Navalmoral de la Mata', -5.54, 39.892, 'extremadura', 'castilla-la-mancha'],
        ['Utiel', -1.205, 39.567, 'valencia', 'castilla-la-mancha'],
        ['Minglanilla', -1.6, 39.533, 'castilla-la-mancha', 'valencia'],
        ['Villena', -0.865, 38.635, 'valencia', 'castilla-la-mancha'],
        ['Almansa', -1.097, 38.869, 'castilla-la-mancha', 'valencia'],
        ['Hellín', -1.7, 38.51, 'castilla-la-mancha', 'murcia'],
        ['Jumilla', -1.325, 38.475, 'murcia', 'castilla-la-mancha'],
        ['Almuradiel', -3.5, 38.52, 'castilla-la-mancha', 'andalucia'],
        ['Santa Elena', -3.54, 38.34, 'andalucia', 'castilla-la-mancha'],
        ['Santomera', -1.05, 38.06, 'murcia', 'valencia'],
        ['Orihuela', -0.944, 38.085, 'valencia', 'murcia'],
        ['Lorca', -1.7, 37.677, 'murcia', 'andalucia'],
        ['Vélez-Rubio', -2.077, 37.648, 'andalucia', 'murcia'],
        ['Monesterio', -6.266, 38.084, 'extremadura', 'andalucia'],
        ['Santa Olalla del Cala', -6.228, 37.905, 'andalucia', 'extremadura'],
        ['Palma', 2.65, 39.57, 'illes-balears', 'valencia'],
        ['Maó', 4.265, 39.889, 'illes-balears', 'catalunya'],
        ['Sant Francesc Xavier', 1.428, 38.706, 'illes-balears', 'valencia'],
        ['Valverde', -17.915, 27.809, 'canarias', 'andalucia'],
        ['La Graciosa', -13.51, 29.255, 'canarias', 'andalucia'],
        ['Arrecife', -13.551, 28.963, 'canarias', 'andalucia'],
    ])('%s (%f, %f) falls in %s, not in %s', (_town, lon, lat, inside, neighbour) => {
        expect(contains(inside, lon, lat)).toBe(true);
        expect(contains(neighbour, lon, lat)).toBe(false);
        const zoom = 13;
        const tiles = shapeTiles(regionShape(region(inside)), zoom).map(([x, y]) => `${x}/${y}`);
        expect(tiles).toContain(`${lonToTileX(lon, zoom)}/${latToTileY(lat, zoom)}`);
    });

    // Across the national border: towns of France and Portugal near it are in no region.
    it.each([
        ['Le Perthus', 2.862, 42.465, 'catalunya'],
        ['Font-Romeu', 2.04, 42.505, 'catalunya'],
        ['L’Hospitalet-près-l’Andorre', 1.801, 42.589, 'andorra'],
        ['Urdos', -0.555, 42.87, 'aragon'],
        ['Saint-Jean-Pied-de-Port', -1.237, 43.163, 'navarra'],
        ['Saint-Jean-de-Luz', -1.66, 43.388, 'pais-vasco'],
        ['Chaves', -7.47, 41.74, 'galicia'],
        ['Elvas', -7.163, 38.881, 'extremadura'],
        ['Castro Marim', -7.443, 37.219, 'andalucia'],
    ])('%s (%f, %f) lies outside %s', (_town, lon, lat, neighbour) => {
        expect(contains(neighbour, lon, lat)).toBe(false);
    });
});
