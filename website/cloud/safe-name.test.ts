import { describe, expect, it } from 'vitest';
import { safeName } from './safe-name';

describe('safe storage names', () => {
    it.each([
        ['plain-name_1.pdf', 'plain-name_1.pdf'],
        ['Billet de tren.pdf', 'Billet_de_tren.pdf'],
        ['a  ()  b.jpg', 'a_b.jpg'],
        ['Puigcerdà→Núria.png', 'Puigcerd_N_ria.png'],
        ['../../etc/passwd', '.._.._etc_passwd'],
        ['a/b\\c', 'a_b_c'],
        ['日本語.txt', '_.txt'],
        ['', ''],
        ['x'.repeat(100) + '.pdf', 'x'.repeat(76) + '.pdf'],
        ['(' + 'y'.repeat(90), 'y'.repeat(80)],
    ])('%j becomes %j', (name, safe) => {
        expect(safeName(name)).toBe(safe);
    });
});
