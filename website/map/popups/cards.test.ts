import { TrackPoint, Waypoint } from 'gpx';
import { render } from 'svelte/server';
import { readable } from 'svelte/store';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import en from '../../locales/en.json';
import { i18n } from '../../shell/i18n';
import { selection } from '../../store/selection/selection';
import { provideCurrentTool, Tools } from '../ports/editor';
import { coordinatesText } from './CopyCoordinatesButton.svelte';
import MapPopupHost from './MapPopupHost.svelte';
import type { PopupItem } from './map-popup';

beforeAll(() => i18n.init('en', en));
afterEach(() => {
    provideCurrentTool(readable(null));
    selection.set([]);
});

const waypoint = (fields: Partial<Waypoint>) =>
    new Waypoint(
        { attributes: { lat: 41.3851, lon: 2.1734 }, ...fields } as ConstructorParameters<typeof Waypoint>[0],
        0,
    );

const card = (item: PopupItem, map?: unknown) =>
    render(MapPopupHost, { props: { item: readable(item), map: map as never } }).body.replace(/<!--.*?-->/g, '');

const anchors = (html: string) => [...html.matchAll(/<a [^>]*>/g)].map((m) => m[0]);

describe('waypoint card', () => {
    it('shows the name, the symbol, the coordinates and the elevation', () => {
        const html = card({ item: waypoint({ name: 'Tibidabo', sym: 'Summit', ele: 512 }) });
        expect(html).toContain('Tibidabo');
        expect(html).toContain('Summit');
        expect(html).toContain('41.385100° 2.173400°');
        expect(html).toContain('512 m');
    });

    it('a lower-case symbol has no key: no symbol line; a missing name shows the generic title', () => {
        const html = card({ item: waypoint({ sym: 'summit' }) });
        expect(html).not.toContain('<svg xmlns="http://www.w3.org/2000/svg" width="12"');
        expect(html).toContain('Point of interest');
    });

    it.each([
        ['https://example.org/hut', 'https://example.org/hut'],
        ['http://example.org/', 'http://example.org/'],
        ['javascript:alert(document.cookie)', undefined],
        ['data:text/html,<script>alert(1)</script>', undefined],
        ['//evil.example/', undefined],
        ['file:///etc/passwd', undefined],
    ])('a link to %j becomes %j', (href, expected) => {
        const html = card({ item: waypoint({ name: 'Hut', link: { attributes: { href } } }) });
        const links = anchors(html);
        if (expected === undefined) {
            expect(links).toEqual([]);
            expect(html).toContain('Hut');
        } else {
            expect(links).toEqual([
                `<a href="${expected}" target="_blank" rel="noopener noreferrer" class="inline-flex items-center gap-1 hover:underline">`,
            ]);
        }
    });

    it('a web link without a name shows its address as the title', () => {
        expect(card({ item: waypoint({ link: { attributes: { href: 'https://example.org/x' } } }) })).toMatch(
            />\s*https:\/\/example.org\/x/,
        );
    });

    it('hostile descriptions stay inert', () => {
        const desc =
            'Fine <a href="javascript:alert(1)" onclick="alert(2)">x</a><img src="//evil.example/t.gif" onerror="alert(3)">' +
            '<img src="https://pics.example/a.jpg" width="9"><script>alert(4)</script><a href="https://ok.example/">ok</a>';
        const html = card({ item: waypoint({ desc }) });
        expect(html).not.toMatch(/javascript:|onclick|onerror|<script|alert\(4\)|evil\.example|width="9"/);
        expect(html).toContain('<img src="https://pics.example/a.jpg" />');
        expect(html).toContain('<a href="https://ok.example/" target="_blank" rel="noopener noreferrer">ok</a>');
    });

    it('a comment equal to the description shows once; a different one after it', () => {
        expect(card({ item: waypoint({ desc: 'same text', cmt: 'same text' }) }).split('same text')).toHaveLength(2);
        const html = card({ item: waypoint({ desc: 'first', cmt: 'second' }) });
        expect(html.indexOf('first')).toBeLessThan(html.indexOf('second'));
    });

    it('offers deletion only with the waypoint tool open and the file selected', async () => {
        const item = { item: waypoint({ name: 'W' }), fileId: 'f1' };
        expect(card(item)).not.toContain('Delete');
        provideCurrentTool(readable(Tools.WAYPOINT));
        expect(card(item)).not.toContain('Delete');
        const { ListFileItem } = await import('gpx');
        selection.set([new ListFileItem('f1')]);
        expect(card(item)).toContain('Delete');
    });
});

describe('track-point card', () => {
    const point = new TrackPoint({
        attributes: { lat: 46.5, lon: 7.25 },
        ele: 1500.4,
        time: new Date('2024-05-01T10:00:00Z'),
    });

    it('shows coordinates, elevation and time; no map-editor link for a point of a file', () => {
        const html = card({ item: point, fileId: 'f1' });
        expect(html).toContain('46.500000° 7.250000°');
        expect(html).toContain('1500 m');
        expect(html).toContain(i18n.df.format(point.time));
        expect(html).not.toContain('Edit in OpenStreetMap');
    });

    it.each([
        [12.4, 'https://www.openstreetmap.org/edit#map=13/46.50000/7.25000'],
        [Number.NaN, 'https://www.openstreetmap.org/edit#map=18/46.50000/7.25000'],
    ])('a point on the bare map at zoom %s links to the map editor', (zoom, address) => {
        const html = card({ item: point }, { getZoom: () => zoom });
        expect(html).toContain('Edit in OpenStreetMap');
        expect(anchors(html)[0]).toContain(`href="${address}"`);
    });
});

it('copies latitude and longitude with six decimals, comma and space', () => {
    expect(coordinatesText(41.3851, 2.1734)).toBe('41.385100, 2.173400');
});
