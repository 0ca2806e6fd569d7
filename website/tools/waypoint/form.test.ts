import { Waypoint } from 'gpx';
import { describe, expect, it } from 'vitest';
import { waypointSymbols } from '../../map/popups/symbols';
import { emptyForm, formOf, previewPosition, sortedSymbolKeys, waypointOf, type WaypointForm } from './form';
import { waypointMessage } from './messages';

const form = (change: Partial<WaypointForm>): WaypointForm => ({ ...emptyForm(), ...change });

describe('loading a chosen waypoint', () => {
    it.each([
        { what: 'a comment equal to the description shows once', desc: 'Spring', cmt: 'Spring', shown: 'Spring' },
        {
            what: 'a different comment follows after a blank line',
            desc: 'Spring',
            cmt: 'Cold',
            shown: 'Spring\n\nCold',
        },
        { what: 'a comment alone is shown', desc: undefined, cmt: 'Cold', shown: 'Cold' },
        { what: 'nothing gives an empty text', desc: undefined, cmt: undefined, shown: '' },
    ])('$what', ({ desc, cmt, shown }) => {
        expect(formOf(new Waypoint({ attributes: { lat: 1, lon: 2 }, desc, cmt })).description).toBe(shown);
    });

    it('rounds the coordinates to six decimals and keeps an unknown symbol as its text', () => {
        const waypoint = new Waypoint({
            attributes: { lat: 45.12345678, lon: -6.98765432 },
            name: 'Hut',
            sym: 'Secret Stash',
            link: { attributes: { href: 'https://example.org/hut' } },
        });
        expect(formOf(waypoint)).toEqual({
            name: 'Hut',
            description: '',
            link: 'https://example.org/hut',
            symbol: 'Secret Stash',
            latitude: 45.123457,
            longitude: -6.987654,
        });
    });
});

describe('saving the form', () => {
    it('writes the description into both fields and leaves empty fields out', () => {
        expect(waypointOf(form({ description: 'Spring', latitude: '45.1234567', longitude: 6.5 }), true)).toEqual({
            waypoint: { attributes: { lat: 45.123457, lon: 6.5 }, desc: 'Spring', cmt: 'Spring' },
        });
        expect(waypointOf(form({ name: 'A', link: 'x', symbol: 'Summit', latitude: 1, longitude: 2 }), true)).toEqual({
            waypoint: { attributes: { lat: 1, lon: 2 }, name: 'A', link: { attributes: { href: 'x' } }, sym: 'Summit' },
        });
    });

    it.each([
        ['a latitude beyond the pole', 90.5, 0],
        ['a longitude beyond the date line', 10, -180.1],
        ['text that is no number', '45,5', 6],
        ['an empty field', '', 6],
        ['an endless value', Infinity, 6],
        ['a cleared number field', null, 6],
    ])('refuses %s', (_what, latitude, longitude) => {
        expect(waypointOf(form({ latitude, longitude }), false)).toEqual({ refusal: 'invalid_coordinates' });
    });

    it('creates nothing from an untouched form, yet may move a chosen waypoint to 0, 0', () => {
        expect(waypointOf(emptyForm(), true)).toEqual({ refusal: 'no_position' });
        expect(waypointOf(emptyForm(), false)).toEqual({ waypoint: { attributes: { lat: 0, lon: 0 } } });
        expect(waypointOf(form({ latitude: '-90', longitude: '180' }), true)).toEqual({
            waypoint: { attributes: { lat: -90, lon: 180 } },
        });
    });

    it('has a message for every refusal in each language of the table', () => {
        for (const key of ['invalid_coordinates', 'no_position'] as const) {
            for (const lang of ['en', 'ca', 'es', 'de']) expect(waypointMessage(key, lang)).not.toBe(key);
        }
    });
});

describe('preview pin and symbol list', () => {
    it('stands only at a usable position other than 0, 0', () => {
        expect(previewPosition(emptyForm())).toBeUndefined();
        expect(previewPosition(form({ latitude: '45.000000', longitude: '0.000000' }))).toEqual({ lat: 45, lon: 0 });
        expect(previewPosition(form({ latitude: 95, longitude: 1 }))).toBeUndefined();
    });

    it('lists every symbol, sorted by its name in the language', () => {
        const names: Record<string, string> = { summit: 'Ápice', alert: 'Zona', bank: 'Banco' };
        const keys = sortedSymbolKeys((key) => names[key] ?? `M ${key}`, 'es');
        expect(keys).toHaveLength(Object.keys(waypointSymbols).length);
        expect(keys[0]).toBe('summit');
        expect(keys[1]).toBe('bank');
        expect(keys.at(-1)).toBe('alert');
    });
});
