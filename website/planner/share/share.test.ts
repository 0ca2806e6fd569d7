import { describe, expect, it } from 'vitest';
import { fitTitle } from './share-image';
import { fileBase, shareableFiles, shareTargets } from './share-targets';

/** Every grapheme is 20 px wide, so a width of 952 px holds 47. */
const graphemeWidth = (text: string) =>
    Array.from(new Intl.Segmenter(undefined, { granularity: 'grapheme' }).segment(text)).length * 20;

describe('share image title', () => {
    it('shortens a long title with one "…" until it fits', () => {
        const title = 'A'.repeat(80);
        const fitted = fitTitle(title, graphemeWidth);
        expect(graphemeWidth(fitted)).toBeLessThanOrEqual(952);
        expect(fitted).toBe('A'.repeat(46) + '…');
    });

    it('never splits an emoji and trims blanks before the "…"', () => {
        const family = '👨‍👩‍👧‍👦';
        const fitted = fitTitle(`Trip ${family.repeat(60)}`, graphemeWidth);
        expect(fitted.endsWith(`${family}…`)).toBe(true);
        expect(fitted.replaceAll(family, '')).toBe('Trip …');
        expect(fitTitle('Col de la Croix de Fer          ' + 'x'.repeat(40), (t) => (t.length > 30 ? 2000 : 10))).toBe(
            'Col de la Croix de Fer…',
        );
    });

    it('leaves a title of 4 characters whatever its width, and names an empty one', () => {
        expect(fitTitle('Ruta', () => 5000)).toBe('Ruta');
        expect(fitTitle('', graphemeWidth)).toBe('Tramvale');
    });
});

describe('share targets', () => {
    const text = {
        message: 'Tour: Day 1/2 · 42.0 km & more',
        link: 'https://tramvale.example/ca',
        title: 'Tour: Day 1/2',
    };
    const url = (id: string) => shareTargets.find((t) => t.id === id)!.url?.(text);

    it('lists the ten services in order', () => {
        expect(shareTargets.map((t) => t.id)).toEqual([
            'whatsapp',
            'telegram',
            'email',
            'x',
            'facebook',
            'instagram',
            'bluesky',
            'threads',
            'linkedin',
            'reddit',
        ]);
    });

    it.each([
        ['whatsapp', '/?text=', [['text', `${text.message}\n${text.link}`]]],
        [
            'telegram',
            '/share/url?url=',
            [
                ['url', text.link],
                ['text', text.message],
            ],
        ],
        [
            'x',
            '/intent/post?text=',
            [
                ['text', text.message],
                ['url', text.link],
            ],
        ],
        [
            'facebook',
            '/sharer/sharer.php?u=',
            [
                ['u', text.link],
                ['quote', text.message],
            ],
        ],
        ['bluesky', '/intent/compose?text=', [['text', `${text.message}\n${text.link}`]]],
        ['threads', '/intent/post?text=', [['text', `${text.message}\n${text.link}`]]],
        ['linkedin', '/sharing/share-offsite/?url=', [['url', text.link]]],
        [
            'reddit',
            '/submit?url=',
            [
                ['url', text.link],
                ['title', text.title],
            ],
        ],
    ])('%s: its public share page with the texts encoded', (id, start, query) => {
        const address = new URL(url(id)!);
        expect(address.protocol).toBe('https:');
        expect(address.pathname + address.search.slice(0, start.length - address.pathname.length)).toBe(start);
        expect([...address.searchParams]).toEqual(query);
    });

    it('e-mail is a mail address with subject and body; Instagram has no page', () => {
        expect(url('email')).toBe(
            `mailto:?subject=${encodeURIComponent(text.title)}&body=${encodeURIComponent(text.message)}%0A%0A${encodeURIComponent(text.link)}`,
        );
        expect(url('instagram')).toBeUndefined();
    });
});

describe('file names', () => {
    it.each([
        ['Tour: Day 1/2', 'Tour_ Day 1_2'],
        ['a\\b*c?d"e<f>g|h', 'a_b_c_d_e_f_g_h'],
        ['C:\\//x', 'C_x'],
        ['', 'route'],
        ['Ruta del Ter', 'Ruta del Ter'],
    ])('%s → %s', (name, base) => {
        expect(fileBase(name)).toBe(base);
    });
});

describe('what the system can share', () => {
    const png = new File(['p'], 'a.png', { type: 'image/png' });
    const gpx = new File(['g'], 'a.gpx', { type: 'application/gpx+xml' });
    it.each([
        ['no share capability', {}, undefined],
        ['every file', { canShare: () => true }, [png, gpx]],
        ['images only', { canShare: (d?: ShareData) => d!.files!.every((f) => f.type === 'image/png') }, [png]],
        ['nothing', { canShare: () => false }, undefined],
    ])('%s', (_case, system, expected) => {
        expect(shareableFiles([png, gpx], system as Navigator)).toEqual(expected);
    });
});
