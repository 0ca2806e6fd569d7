import { describe, expect, it } from 'vitest';
import en from '../../locales/en.json';
import { getSymbolKey, waypointMarkerSvg, waypointSymbols } from './symbols';

describe('waypoint symbols', () => {
    it('has 40 symbols, each labelled in English', () => {
        const keys = Object.keys(waypointSymbols);
        expect(keys).toHaveLength(40);
        expect(keys.filter((key) => !(key in en.gpx.symbol))).toEqual([]);
    });

    it.each([
        ['Summit', 'summit'],
        ['summit', undefined], // case matters
        ['Drinking Water', 'drinking_water'],
        ['Shopping Center', 'shopping_center'],
        [undefined, undefined],
        ['', undefined],
    ])('getSymbolKey(%j) is %j', (sym, key) => {
        expect(getSymbolKey(sym)).toBe(key);
    });

    it('bridge and tunnel have no icon; the shopping centre an icon but no glyph on the pin', () => {
        expect(waypointSymbols.bridge).toEqual({ value: 'Bridge' });
        expect(waypointSymbols.tunnel).toEqual({ value: 'Tunnel' });
        expect(waypointSymbols.shopping_center.icon).toBeDefined();
        expect(waypointSymbols.shopping_center.iconSvg).toBeUndefined();
    });
});

describe('waypointMarkerSvg', () => {
    const parse = (svg: string) => ({
        nested: [...svg.matchAll(/<svg x="([\d.]+)" y="([\d.]+)" width="(\d+)" height="(\d+)"[^>]*>/g)].map((m) =>
            m.slice(1, 5).join(' '),
        ),
        circle: svg.match(/<circle [^>]*>/)?.[0] ?? '',
    });

    it('a plain pin: no colour dot, no glyph, a white inner circle', () => {
        const svg = waypointMarkerSvg(undefined, undefined);
        expect(svg).toMatch(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="24" height="24" viewBox="0 0 24 24">/);
        expect(svg).toContain('fill="#3fb1ce" stroke="SteelBlue" stroke-width="1"');
        expect(parse(svg)).toEqual({
            nested: [],
            circle: expect.stringContaining('fill="white" stroke="white" stroke-width="2"'),
        });
    });

    it('with a colour and a glyph: the dot first, then the pin, then the glyph in white', () => {
        const svg = waypointMarkerSvg('summit', '#ff0000');
        const { nested, circle } = parse(svg);
        expect(nested).toEqual(['9.6 0.4 12 12', '7 5 10 10']);
        expect(svg).toContain('fill="#ff0000" stroke="SteelBlue" stroke-width="1.5"');
        expect(svg).toMatch(/<svg x="7" y="5"[^>]*stroke="white" stroke-width="2.5"/);
        expect(circle).toContain('fill="none" stroke="none"');
        expect(svg.indexOf('x="9.6"')).toBeLessThan(svg.indexOf('#3fb1ce'));
    });

    it('a symbol without a glyph draws the plain pin, and a colour cannot break out of its attribute', () => {
        const svg = waypointMarkerSvg('shopping_center', '"/><script>x</script>');
        expect(parse(svg).nested).toEqual(['9.6 0.4 12 12']);
        expect(svg).not.toContain('<script>');
    });
});
