import { describe, expect, it } from 'vitest';
import { rectangleBounds, rectanglePolygon } from './rectangle';

describe('clean rectangle', () => {
    const sw = { lat: 45.1, lon: 6.1 };
    const ne = { lat: 45.3, lon: 6.4 };
    it.each([
        ['south-west to north-east', sw, ne],
        ['north-east to south-west', ne, sw],
        ['north-west to south-east', { lat: 45.3, lon: 6.1 }, { lat: 45.1, lon: 6.4 }],
    ])('gives the same bounds whichever way it is dragged: %s', (_name, a, b) => {
        expect(rectangleBounds([a, b])).toEqual([sw, ne]);
    });

    it('draws a closed ring through both corners', () => {
        const ring = rectanglePolygon([ne, sw]).geometry.coordinates[0];
        expect(ring).toEqual([
            [6.4, 45.3],
            [6.1, 45.3],
            [6.1, 45.1],
            [6.4, 45.1],
            [6.4, 45.3],
        ]);
    });
});
