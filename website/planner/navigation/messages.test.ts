import { describe, expect, it } from 'vitest';
import { navigationMessage, navigationMessages, type NavigationMessage } from './messages';

describe('navigation texts', () => {
    it('has the same 127 keys in every language', () => {
        const english = Object.keys(navigationMessages.en);
        expect(english).toHaveLength(127);
        expect(Object.keys(navigationMessages.ca!)).toEqual(english);
        expect(Object.keys(navigationMessages.es!)).toEqual(english);
    });

    it.each([
        ['off_route', { distance: 46 }, 'en', 'Off route: 46 m from the track'],
        ['waypoint_named', { name: 'Coll' }, 'es', 'Estás en Coll'],
        ['turn.right.turn', undefined, 'de', 'Turn right'],
        ['no.such.key', undefined, 'ca', 'no.such.key'],
    ])('%s in %s', (key, params, lang, text) => {
        expect(navigationMessage(key as NavigationMessage, params, lang)).toBe(text);
    });
});
