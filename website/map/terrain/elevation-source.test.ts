import { decode } from 'fast-png';
import { setTerrainTileSource } from 'gpx';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { lookUpElevations } from '../../store/ports/terrain';
import { freshOfflineStore, startServices, type Services } from '../test/support';
import { installTerrainElevations, terrainTileSource } from './elevation-source';

// Generating and encoding a 512 × 512 tile takes a while on a busy machine.
describe('elevations of the document from the map terrain', () => {
    let services: Services;
    beforeAll(async () => {
        services = await startServices();
        installTerrainElevations(
            terrainTileSource(
                services.origin + '/terrain/{z}/{x}/{y}.png',
                async (bytes) => decode(new Uint8Array(bytes)).data,
            ),
        );
    });
    afterAll(async () => {
        setTerrainTileSource(undefined);
        await services.close();
    });
    beforeEach(freshOfflineStore);

    // A point inside tile 12/2065/1512 (Andorra), the generated landscape (1000 m at the ridges' feet and up).
    const point = { lat: 42.506, lon: 1.538 };

    it('reads the elevation of a position from the terrain tile', async () => {
        const [elevation] = await lookUpElevations([point]);
        expect(elevation).toBeGreaterThanOrEqual(1000);
    });

    it('gives no elevation where the tile cannot be had', async () => {
        services.fail('/terrain', '404', 1);
        expect(await lookUpElevations([point])).toEqual([undefined]);
    });
});
