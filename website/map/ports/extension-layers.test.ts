import { get, readable } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { getLayerName, isLayerFromExtension, provideExtensionLayers } from './extension-layers';

describe('extension layers for the menus', () => {
    it('mark no layer as an extension one until the interface provides its stores, then follow them', () => {
        expect(get(isLayerFromExtension)('extension-a')).toBe(false);
        expect(get(getLayerName)('extension-a')).toBe('');
        provideExtensionLayers({
            isLayerFromExtension: readable((id: string) => id === 'extension-a'),
            getLayerName: readable((id: string) => (id === 'extension-a' ? 'Trails' : '')),
        });
        expect(get(isLayerFromExtension)('extension-a')).toBe(true);
        expect(get(isLayerFromExtension)('slopeAngle')).toBe(false);
        expect(get(getLayerName)('extension-a')).toBe('Trails');
    });
});
