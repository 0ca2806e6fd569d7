import { describe, expect, it } from 'vitest';
import {
    anySelected,
    flattenLayerTree,
    isLayerSelected,
    removeLayerKey,
    removeLayerKeys,
    toggleLayer,
    type LayerTree,
} from './layer-tree';
import { defaultOverlayTree } from './trees';

const sample = (): LayerTree => ({
    basemaps: { world: { a: true, b: false }, custom: {}, c: true },
    other: { b: false, d: false },
});

describe('layer tree operations', () => {
    it.each([
        ['custom', true], // an empty group counts as chosen
        ['world', true],
        ['a', true],
        ['b', false],
        ['absent', false],
    ])('isLayerSelected(%s) is %s', (id, expected) => {
        expect(isLayerSelected(sample(), id)).toBe(expected);
    });

    it('anySelected looks at every depth', () => {
        expect(anySelected(sample())).toBe(true);
        expect(anySelected({ x: { y: { z: false } } })).toBe(false);
        expect(anySelected({})).toBe(false);
    });

    it('toggleLayer flips an id in every group it stands in, and leaves a group of that name alone', () => {
        const tree = sample();
        expect(toggleLayer(tree, 'b')).toBe(tree);
        expect(flattenLayerTree(tree)).toMatchObject({ b: true });
        expect((tree.basemaps as LayerTree).world).toEqual({ a: true, b: true });
        expect(tree.other).toEqual({ b: true, d: false });
        toggleLayer(tree, 'world');
        expect((tree.basemaps as LayerTree).world).toEqual({ a: true, b: true });
    });

    it('flattenLayerTree writes leaves in tree order, the later one winning', () => {
        expect(flattenLayerTree({})).toEqual({});
        const flat = flattenLayerTree({ g: { x: true, y: false }, h: { x: false } });
        expect(Object.entries(flat)).toEqual([
            ['x', false],
            ['y', false],
        ]);
        const target = { kept: true };
        expect(flattenLayerTree({ z: true }, target)).toBe(target);
        expect(target).toEqual({ kept: true, z: true });
    });

    it('the default overlay menu offers four of the 22 overlays', () => {
        const flat = flattenLayerTree(defaultOverlayTree);
        expect(Object.keys(flat)).toHaveLength(22);
        expect(Object.keys(flat).filter((id) => flat[id])).toEqual([
            'waymarkedTrailsHiking',
            'waymarkedTrailsCycling',
            'waymarkedTrailsMTB',
            'slopeAngle',
        ]);
    });

    it('removeLayerKey removes a whole group, removeLayerKeys every named key', () => {
        const tree = sample();
        expect(removeLayerKey(tree, 'custom')).toBe(tree);
        expect(tree.basemaps).toEqual({ world: { a: true, b: false }, c: true });
        removeLayerKeys(tree, ['b', 'c']);
        expect(tree).toEqual({ basemaps: { world: { a: true } }, other: { d: false } });
    });
});
