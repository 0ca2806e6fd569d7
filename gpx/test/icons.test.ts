import { describe, expect, it } from 'vitest';
import { loadSVGIcon, svgDataAddress, type IconMap } from '../src/icons';

function fakeMap() {
    const images = new Map<string, unknown>();
    const map: IconMap & { added: string[] } = {
        added: [],
        hasImage: (id) => images.has(id),
        addImage: (id, image) => {
            map.added.push(id);
            images.set(id, image);
        },
    };
    return map;
}

describe('loadSVGIcon', () => {
    const svg = '<svg xmlns="http://www.w3.org/2000/svg"><circle r="5" fill="#f00"/></svg>';

    it('adds the image made from the encoded SVG at the given size', async () => {
        const map = fakeMap();
        const made: [string, number][] = [];
        await loadSVGIcon(map, 'pin', svg, 48, async (src, size) => {
            made.push([src, size]);
            return { src };
        });
        expect(made).toEqual([[svgDataAddress(svg), 48]]);
        expect(decodeURIComponent(made[0][0].split(',')[1])).toBe(svg);
        expect(map.added).toEqual(['pin']);
    });

    it('adds an id once, also when two loads overlap', async () => {
        const map = fakeMap();
        const load = async () => ({});
        await Promise.all([loadSVGIcon(map, 'pin', svg, 100, load), loadSVGIcon(map, 'pin', svg, 100, load)]);
        await loadSVGIcon(map, 'pin', svg, 100, load);
        expect(map.added).toEqual(['pin']);
    });
});
