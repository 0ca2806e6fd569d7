import { get } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { ColorPalette, gpxColors, layerColors } from './colors';

describe('file colours', () => {
    it('twelve files wrap round to the first colour; a closed file frees its colour for the next', () => {
        const palette = new ColorPalette();
        const colors = Array.from({ length: 12 }, (_, i) => palette.claim(`f${i}`));
        expect(colors.slice(0, 11)).toEqual([...layerColors]);
        expect(colors[11]).toBe('#e8590c');
        palette.release('f2', colors[2]);
        expect(get(gpxColors).has('f2')).toBe(false);
        expect(palette.claim('f12')).toBe('#7048e8');
        expect(get(gpxColors).get('f12')).toBe('#7048e8');
    });

    it("a file's own colour replaces its palette colour and frees it", () => {
        const palette = new ColorPalette();
        const first = palette.claim('a');
        expect(palette.change('a', first, 'ff0000')).toBe('#ff0000');
        expect(get(gpxColors).get('a')).toBe('#ff0000');
        expect(palette.claim('b')).toBe(first);
        expect(palette.change('b', first, 'e8590c')).toBe(first);
        palette.release('a', '#ff0000');
        expect(palette.claim('c')).toBe(layerColors[1]);
    });

    it('keeps the palette colour when the file names anything but a hex colour', () => {
        const palette = new ColorPalette();
        const first = palette.claim('a');
        expect(palette.change('a', first, 'red;background:url(http://evil.test/x.png)')).toBe(first);
        expect(get(gpxColors).get('a')).toBe(first);
    });
});
