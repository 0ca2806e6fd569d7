import { describe, expect, it } from 'vitest';
import {
    entriesBeyondLimit,
    isMapTileHost,
    isUnhandledHost,
    mapTileHosts,
    offlineFallbacks,
    precachePaths,
} from './worker-rules';

describe('service worker rules', () => {
    it('lists eleven tile hosts, the terrain host among them', () => {
        expect(mapTileHosts).toHaveLength(11);
        expect(mapTileHosts).toContain('tiles.mapterhorn.com');
    });

    it.each([
        ['tiles.openfreemap.org', true],
        ['a.tile.openstreetmap.org', true],
        ['tile.openstreetmap.org', true],
        ['geoserveis.icgc.cat', true],
        ['www.ign.es', true],
        ['server.arcgisonline.com', true],
        ['tiles.mapterhorn.com', true],
        ['b.tile-cyclosm.openstreetmap.fr', true],
        // A host that merely ends with an entry's text is another host.
        ['evilign.es', false],
        ['openstreetmap.org', false],
        ['nominatim.openstreetmap.org', false],
        ['services.test', false],
    ])('%s is a kept tile host: %s', (host, kept) => {
        expect(isMapTileHost(host)).toBe(kept);
    });

    it.each([
        ['overpass-api.de', true],
        ['brouter.de', true],
        ['api.open-meteo.com', true],
        ['project.supabase.co', true],
        ['graphhopper.com', true],
        ['tiles.openfreemap.org', false],
    ])('%s is left to the network: %s', (host, unhandled) => {
        expect(isUnhandledHost(host)).toBe(unhandled);
    });

    it('precaches scripts, styles, static files but images, sample tracks, sitemap and dot files, and the editor and home pages', () => {
        const paths = precachePaths(
            [
                '/_app/immutable/entry/start.js',
                '/_app/immutable/assets/app.css',
                '/_app/immutable/assets/routing-750w.B1.webp',
                '/_app/immutable/assets/interface-700w.C2.png',
            ],
            [
                '/favicon.svg',
                '/offline-regions.json',
                '/pwa-192.png',
                '/layer-thumbs/osm.JPG',
                '/photo.webp',
                '/photo.avif',
                '/sitemap.xml',
                '/samples/ride.gpx',
                '/.well-known/assetlinks.json',
            ],
            ['/', '/app', '/ca', '/ca/app', '/pt-BR', '/pt-BR/app', '/help', '/ca/help', '/404', '/admin'],
        );
        expect(paths).toEqual([
            '/_app/immutable/entry/start.js',
            '/_app/immutable/assets/app.css',
            '/favicon.svg',
            '/offline-regions.json',
            '/',
            '/app',
            '/ca',
            '/ca/app',
            '/pt-BR',
            '/pt-BR/app',
        ]);
    });

    it.each([
        ['/app', ['/app', '/app/', '/app/app']],
        ['/ca/help/', ['/ca/help', '/ca/help/', '/ca/app', '/app']],
        ['/', ['/', '/app']],
        ['/ca', ['/ca', '/ca/', '/ca/app', '/app']],
    ])('offline, %s falls back to %j', (path, fallbacks) => {
        expect(offlineFallbacks(path)).toEqual(fallbacks);
    });

    it('trims the oldest entries beyond the limit', () => {
        const keys = Array.from({ length: 12_005 }, (_, i) => i);
        expect(entriesBeyondLimit(keys)).toEqual([0, 1, 2, 3, 4]);
        expect(entriesBeyondLimit(keys.slice(0, 12_000))).toEqual([]);
    });
});
