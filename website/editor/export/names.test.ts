import { describe, expect, it } from 'vitest';
import { gpxFileName, safeFileName, zipEntryNames } from './names';

describe('export names', () => {
    it.each([
        ['Route', 'Route'],
        ['../../etc/passwd', '_.._etc_passwd'],
        ['..', 'file'],
        ['', 'file'],
        ['   ', 'file'],
        ['a\\b:c*?"<>|d', 'a_b_c______d'],
        ['tab\there\u0000nul\u007f', 'tab_here_nul_'],
        ['CON', '_CON'],
        ['lpt1.txt', '_lpt1.txt'],
        ['console', 'console'],
        ['trailing. ', 'trailing'],
        ['Čez Vršič', 'Čez Vršič'],
    ])('%j is saved as %j', (name, safe) => {
        expect(safeFileName(name)).toBe(safe);
    });

    const filler = (n: number) => 'a'.repeat(n);
    it.each([
        ['a surrogate pair across the cut', filler(199) + '😀x', filler(199)],
        ['a pair ending at the cut', filler(198) + '😀x', filler(198) + '😀'],
        ['a flag (two pairs) across the cut', filler(197) + '🇸🇮x', filler(197)],
        ['a family joined by zero-width joiners', filler(195) + '👨‍👩‍👧x', filler(195)],
        ['a skin tone modifier after the cut', filler(197) + '👍🏽x', filler(197)],
        ['a letter with a combining mark', filler(199) + 'q\u0307x', filler(199)],
        ['a dot left at the end', filler(198) + '.😀', filler(198)],
    ])('cuts before %s', (_, name, safe) => {
        const cut = safeFileName(name);
        expect(cut).toBe(safe);
        expect(cut.length).toBeLessThanOrEqual(200);
        // No lone half of a pair: the text survives a round trip through UTF-8 unchanged.
        expect(new TextDecoder().decode(new TextEncoder().encode(cut))).toBe(cut);
    });

    it('keeps a 200-unit name whole and replaces halves of pairs that came alone', () => {
        expect(safeFileName(filler(200))).toBe(filler(200));
        expect(safeFileName('a\ud83db\ude00c')).toBe('a_b_c');
    });

    it('names a file without a name', () => {
        expect(gpxFileName(undefined)).toBe('file.gpx');
    });

    it('numbers taken entry names, without regard to case', () => {
        expect(zipEntryNames(['Route', 'Route', 'route', 'Route-1', undefined, ''])).toEqual([
            'Route.gpx',
            'Route-1.gpx',
            'route-2.gpx',
            'Route-1-1.gpx',
            'file.gpx',
            'file-1.gpx',
        ]);
    });
});
