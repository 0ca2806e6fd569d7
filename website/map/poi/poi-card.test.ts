import { ListFileItem } from 'gpx';
import { render } from 'svelte/server';
import { readable } from 'svelte/store';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import en from '../../locales/en.json';
import { i18n } from '../../shell/i18n';
import { selection } from '../../store/selection/selection';
import MapPopupHost from '../popups/MapPopupHost.svelte';
import type { PointOfInterestProperties } from '../popups/map-popup';
import { poiTags, poiWaypoint, tagKind, tagLink } from './poi-card';

beforeAll(() => i18n.init('en', en));
afterEach(() => selection.set([]));

// As the renderer hands a hovered point over: the tags object as JSON text.
const point = (
    tags: Record<string, string>,
    extra: Partial<PointOfInterestProperties> = {},
): PointOfInterestProperties => ({
    id: 2400002,
    lat: 41.3978,
    lon: 2.1655,
    query: 'water',
    icon: 'overpass-water',
    type: 'node',
    tags: JSON.stringify(tags),
    sym: 'Drinking Water',
    ...extra,
});

const card = (item: PointOfInterestProperties) =>
    render(MapPopupHost, { props: { item: readable({ item }) } }).body.replace(/<!--.*?-->/g, '');
const anchors = (html: string) => [...html.matchAll(/<a [^>]*>/g)].map((m) => m[0]);

describe('point-of-interest card', () => {
    it("titles a point without a name with its query's label and links its Wikipedia article", () => {
        const html = card(point({ amenity: 'drinking_water', wikipedia: 'ca:Font de Canaletes' }));
        expect(html).toMatch(/font-semibold">Water</);
        expect(html).toContain('41.397800° 2.165500°');
        expect(anchors(html)).toContainEqual(
            expect.stringContaining('href="https://en.wikipedia.org/wiki/ca%3AFont%20de%20Canaletes"'),
        );
    });

    it('opens the web editor on the element, a node when the type is missing', () => {
        expect(card(point({ name: 'Parc' }, { type: 'way', id: 2400005 }))).toContain(
            'href="https://www.openstreetmap.org/edit?editor=id&amp;way=2400005"',
        );
        expect(card(point({ name: 'X' }, { type: undefined }))).toContain('edit?editor=id&amp;node=2400002');
    });

    it('lists every tag but the name and images, with links that open a new window except phone and e-mail', () => {
        const html = card(
            point({
                name: 'Forn Sant Jaume',
                shop: 'bakery',
                website: 'forn.example.org',
                phone: '+34 931 234 567',
                'contact:email': 'forn@example.org',
                image: 'https://images.example.org/forn.jpg',
                'image:1': 'https://images.example.org/other.jpg',
            }),
        );
        expect(html).toMatch(/font-semibold">Forn Sant Jaume</);
        expect(html).toContain('<img src="https://images.example.org/forn.jpg"');
        expect(html).not.toContain('other.jpg');
        expect(html).not.toMatch(/font-mono[^>]*>name</);
        const links = anchors(html);
        expect(links).toContainEqual(expect.stringMatching(/href="https:\/\/forn\.example\.org\/" target="_blank"/));
        expect(links).toContainEqual(expect.stringMatching(/^<a [^>]*href="tel:\+34931234567"(?![^>]*target)/));
        expect(links).toContainEqual(expect.stringMatching(/^<a [^>]*href="mailto:forn@example.org"(?![^>]*target)/));
        expect(html).toMatch(/font-mono[^>]*>shop<\/span> <span[^>]*>bakery</);
    });

    it('adds as waypoint only with a selection', () => {
        const button = (html: string) => html.match(/<button[^>]*>[^]*?Add point of interest to file/)![0];
        expect(button(card(point({ name: 'Font' })))).toMatch(/ disabled(="")?[ >]/);
        selection.set([new ListFileItem('gpx-0')]);
        expect(button(card(point({ name: 'Font' })))).not.toMatch(/ disabled(="")?[ >]/);
    });
});

describe('tag values', () => {
    it.each([
        ['website', 'https://example.org/a', 'https://example.org/a'],
        ['website', 'www.example.org', 'https://www.example.org/'],
        ['contact:website', 'javascript:alert(1)', undefined],
        ['website:menu', 'data:text/html,<b>x</b>', undefined],
        ['contact:facebook', 'forn santjaume', undefined],
        ['brand:wikipedia', 'en:Bakery', 'https://en.wikipedia.org/wiki/en%3ABakery'],
        ['contact:phone', '+34 93 000', 'tel:+3493000'],
        ['email', 'a@example.org', 'mailto:a@example.org'],
        ['contact:email', 'a@example.org?subject=Hi&attach=/etc/passwd', 'mailto:a@example.org?subject=Hi'],
        ['opening_hours', 'Mo-Fr 08:00-20:00', undefined],
    ])('%s = %j links to %j', (key, value, href) => {
        expect(tagLink(tagKind(key), value)).toBe(href);
    });

    it('reads tags given as an object or as JSON text, and nothing else', () => {
        expect(poiTags({ a: 'b' })).toEqual({ a: 'b' });
        expect(poiTags('{"a":"b"}')).toEqual({ a: 'b' });
        expect(poiTags('not json')).toEqual({});
        expect(poiTags(undefined)).toEqual({});
    });
});

describe('poiWaypoint', () => {
    it('holds the place, the title, every tag as text, the symbol and the web site', () => {
        const tags = { name: 'Forn', shop: 'bakery', website: 'https://forn.example.org' };
        expect(poiWaypoint(point(tags), tags, 'Forn')).toEqual({
            attributes: { lat: 41.3978, lon: 2.1655 },
            name: 'Forn',
            desc: 'name: Forn\nshop: bakery\nwebsite: https://forn.example.org',
            cmt: 'name: Forn\nshop: bakery\nwebsite: https://forn.example.org',
            sym: 'Drinking Water',
            link: { attributes: { href: 'https://forn.example.org' } },
        });
        expect(poiWaypoint(point({}, { sym: '' }), {}, 'Water')).toEqual({
            attributes: { lat: 41.3978, lon: 2.1655 },
            name: 'Water',
            desc: '',
            cmt: '',
        });
    });
});
