import { describe, expect, it } from 'vitest';
import { HOSTILE_CREDIT } from '../../../tests/services/handlers/tiles.js';
import { cleanAttribution, sanitizeAttribution } from './attribution';

describe('credit lines', () => {
    it.each([
        ['&copy; OpenStreetMap', '© OpenStreetMap'],
        [
            '<a href="https://www.openstreetmap.org/copyright" target="_blank">&copy; OSM</a>',
            '<a href="https://www.openstreetmap.org/copyright" target="_blank" rel="noopener noreferrer">© OSM</a>',
        ],
        [HOSTILE_CREDIT, '<a href="https://credits.example/" target="_blank" rel="noopener noreferrer">© credits</a>'],
        ['<a href="javascript:alert(1)">x</a>', '<a target="_blank" rel="noopener noreferrer">x</a>'],
        ['<script>alert(1)</script>Tiles <b>me</b>', 'Tiles me'],
        ['<iframe src="https://evil.example"></iframe>ok', 'ok'],
    ])('%s becomes %s', (html, expected) => {
        expect(sanitizeAttribution(html)).toBe(expected);
    });

    it('cleans a source in place, drops a credit that is not text, and leaves other values alone', () => {
        expect(cleanAttribution({ type: 'raster', attribution: '<img src=x onerror=alert(1)>A' })).toEqual({
            type: 'raster',
            attribution: 'A',
        });
        expect(cleanAttribution({ type: 'raster', attribution: { html: '<img>' } })).toEqual({ type: 'raster' });
        expect(cleanAttribution({ type: 'raster' })).toEqual({ type: 'raster' });
        expect(cleanAttribution(null)).toBeNull();
        expect(cleanAttribution([1])).toEqual([1]);
    });
});
