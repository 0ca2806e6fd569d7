import { setTerrainTileSource, type TerrainTileSource } from 'gpx';
import { terrainTilesUrl } from '../../settings/build';
import { fetchTileOfflineFirst } from '../offline/fetch';
import { decodeImagePixels, TERRAIN_TILE_SIZE, type ImageDecoder } from './terrarium';

/** The tiles the document model reads elevations from: the map's terrain tiles, offline first, same decoder. */
export function terrainTileSource(
    template: string = terrainTilesUrl,
    decode: ImageDecoder = decodeImagePixels,
): TerrainTileSource<ArrayBuffer> {
    return {
        url: template,
        fetchTile: (url) => fetchTileOfflineFirst(url),
        decode: async (bytes) => ({ width: TERRAIN_TILE_SIZE, height: TERRAIN_TILE_SIZE, data: await decode(bytes) }),
    };
}

/** Gives the model's elevation lookup (elevation tool, new waypoints) the map's terrain tiles. */
export function installTerrainElevations(source: TerrainTileSource<ArrayBuffer> = terrainTileSource()): void {
    setTerrainTileSource(source);
}
