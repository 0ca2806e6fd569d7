import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// Every catalogue must carry exactly the English keys: a missing text shows a raw dotted key to the user.

type Catalogue = { [key: string]: string | Catalogue };

const folder = dirname(fileURLToPath(import.meta.url));
const SHORTCUT_KEY = 'toolbar.merge.selection_tip';
const SHORTCUT_PLACEHOLDER = '{KEYBOARD_SHORTCUT}';

function read(code: string): Catalogue {
    return JSON.parse(readFileSync(join(folder, `${code}.json`), 'utf8')) as Catalogue;
}

/** Every text of a catalogue by its dotted key, in file order; groups are walked, not listed. */
function texts(catalogue: Catalogue, prefix = ''): [string, string][] {
    return Object.entries(catalogue).flatMap(([key, value]): [string, string][] => {
        const path = prefix + key;
        return typeof value === 'string' ? [[path, value]] : texts(value, path + '.');
    });
}

const english = read('en');
const englishTexts = texts(english);
const otherCodes = readdirSync(folder)
    .filter((name) => name.endsWith('.json') && name !== 'en.json')
    .map((name) => name.slice(0, -'.json'.length))
    .sort();

describe('English catalogue', () => {
    it('has the fourteen top-level entries in their order', () => {
        expect(Object.keys(english)).toEqual([
            'metadata',
            'menu',
            'toolbar',
            'layers',
            'chart',
            'quantities',
            'units',
            'gpx',
            'homepage',
            'docs',
            'embedding',
            'webgl2_required',
            'enable_webgl2',
            'page_not_found',
        ]);
    });

    it('holds 500 texts, counted per group', () => {
        const perGroup = new Map<string, number>();
        for (const [key] of englishTexts) {
            const group = key.includes('.') ? key.slice(0, key.indexOf('.')) : '(top)';
            perGroup.set(group, (perGroup.get(group) ?? 0) + 1);
        }
        expect(Object.fromEntries(perGroup)).toEqual({
            metadata: 10,
            menu: 71,
            toolbar: 148,
            layers: 123,
            chart: 1,
            quantities: 16,
            units: 16,
            gpx: 48,
            homepage: 29,
            docs: 17,
            embedding: 18,
            '(top)': 3,
        });
    });

    it.each([
        ['menu.new_file', 'New file'],
        ['menu.more', 'More...'],
        ['gpx.waypoint', 'Point of interest'],
        ['layers.label.food-store', 'Food Store'],
        ['toolbar.routing.activities.foot', 'Run/hike'],
        ['units.minutes_per_nautical_mile', 'min/nm'],
        ['page_not_found', 'page not found'],
    ])('reads %s as "%s"', (key, text) => {
        expect(new Map(englishTexts).get(key)).toBe(text);
    });
});

describe.each(['en', ...otherCodes])('catalogue %s', (code) => {
    const catalogue = read(code);
    const entries = texts(catalogue);

    it('has exactly the English keys, groups and order', () => {
        expect(entries.map(([key]) => key)).toEqual(englishTexts.map(([key]) => key));
    });

    it('has no empty text', () => {
        expect(entries.filter(([, text]) => text.trim() === '').map(([key]) => key)).toEqual([]);
    });

    it('keeps the one placeholder and adds no other', () => {
        const withBraces = entries.filter(([, text]) => /[{}]/.test(text));
        expect(withBraces.map(([key]) => key)).toEqual([SHORTCUT_KEY]);
        const tip = withBraces[0][1];
        expect(tip.split(SHORTCUT_PLACEHOLDER)).toHaveLength(2);
        expect(tip.replace(SHORTCUT_PLACEHOLDER, '')).not.toMatch(/[{}]/);
    });
});
