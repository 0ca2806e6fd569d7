import { existsSync, readdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { basemapStyles, overlayStyles } from '.';
import { layerThumbnail, layerThumbnails } from './layer-thumbnails';

const folder = new URL('../static/layer-thumbs/', import.meta.url);
const shipped = existsSync(folder) ? readdirSync(folder) : [];

describe('layer pictures', () => {
    it('lists exactly the pictures the build ships, each of a catalogue layer', () => {
        expect([...layerThumbnails].map((id) => `${id}.jpg`).sort()).toEqual([...shipped].sort());
        for (const id of layerThumbnails)
            expect(Object.hasOwn(basemapStyles, id) || Object.hasOwn(overlayStyles, id)).toBe(true);
    });

    it('gives an address for a shipped picture only', () => {
        for (const id of layerThumbnails) expect(layerThumbnail(id)).toBe(`/layer-thumbs/${id}.jpg`);
        expect(layerThumbnail('no-such-layer')).toBeUndefined();
    });
});
