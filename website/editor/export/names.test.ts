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
