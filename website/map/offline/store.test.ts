import { beforeEach, describe, expect, it } from 'vitest';
import { freshOfflineStore } from '../test/support';
import {
    countAreaTiles,
    deleteOfflineArea,
    getStoredTile,
    linkTileToArea,
    listOfflineAreas,
    normalizeUrl,
    putAreaTiles,
    saveOfflineArea,
    type OfflineArea,
} from './store';

const bytes = (...values: number[]) => Uint8Array.from(values).buffer;

function area(id: string, created: number): OfflineArea {
    return {
        id,
        name: id,
        bounds: [1, 42, 2, 43],
        minZoom: 8,
        maxZoom: 12,
        layers: ['osm'],
        tiles: 1,
        bytes: 1,
        created,
        complete: true,
    };
}

beforeEach(freshOfflineStore);

describe('normalised addresses', () => {
    it.each([
        ['HTTPS://Tiles.Example.ORG/1/2/3.png', 'https://tiles.example.org/1/2/3.png'],
        ['https://tiles.example.org:443/a', 'https://tiles.example.org/a'],
        ['not an address', 'not an address'],
    ])('%s → %s', (input, expected) => expect(normalizeUrl(input)).toBe(expected));

    it('finds a tile stored under an address that differs in the case of scheme and host', async () => {
        await putAreaTiles([{ url: 'https://tiles.example.org/1/2/3.png', data: bytes(1, 2), type: 'image/png' }], 'a');
        const tile = await getStoredTile('HTTPS://TILES.example.org/1/2/3.png');
        expect(tile?.areas).toEqual(['a']);
        expect(new Uint8Array(tile!.data)).toEqual(Uint8Array.from([1, 2]));
    });
});

describe('areas and their tiles', () => {
    const url = 'https://tiles.example.org/8/1/1.png';

    it('keeps one tile for every area that needs it, without duplicates', async () => {
        await putAreaTiles([{ url, data: bytes(1), type: 'image/png' }], 'a');
        await putAreaTiles([{ url, data: bytes(1), type: 'image/png' }], 'b');
        await putAreaTiles([{ url, data: bytes(1), type: 'image/png' }], 'b');
        expect((await getStoredTile(url))?.areas).toEqual(['a', 'b']);
    });

    it('links a stored tile to another area and tells its size; nothing for an unknown tile', async () => {
        await putAreaTiles([{ url, data: bytes(1, 2, 3), type: '' }], 'a');
        expect(await linkTileToArea(url, 'b')).toBe(3);
        expect((await getStoredTile(url))?.areas).toEqual(['a', 'b']);
        expect(await linkTileToArea('https://tiles.example.org/9/9/9.png', 'b')).toBeUndefined();
    });

    it('deleting one of two areas that share a tile keeps it for the other; deleting the second removes it', async () => {
        const own = 'https://tiles.example.org/8/2/2.png';
        await saveOfflineArea(area('a', 1));
        await saveOfflineArea(area('b', 2));
        await putAreaTiles(
            [
                { url, data: bytes(1), type: 'image/png' },
                { url: own, data: bytes(2), type: 'image/png' },
            ],
            'a',
        );
        await putAreaTiles([{ url, data: bytes(1), type: 'image/png' }], 'b');
        expect([await countAreaTiles('a'), await countAreaTiles('b')]).toEqual([2, 1]);

        await deleteOfflineArea('a');
        expect([await countAreaTiles('a'), await countAreaTiles('b')]).toEqual([0, 1]);
        expect((await getStoredTile(url))?.areas).toEqual(['b']);
        expect(await getStoredTile(own)).toBeUndefined();
        expect((await listOfflineAreas()).map((a) => a.id)).toEqual(['b']);

        await deleteOfflineArea('b');
        expect(await getStoredTile(url)).toBeUndefined();
        expect(await listOfflineAreas()).toEqual([]);
    });

    it('lists areas newest first', async () => {
        await saveOfflineArea(area('old', 10));
        await saveOfflineArea(area('new', 30));
        await saveOfflineArea(area('mid', 20));
        expect((await listOfflineAreas()).map((a) => a.id)).toEqual(['new', 'mid', 'old']);
    });
});
