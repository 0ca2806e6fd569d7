import { describe, expect, it } from 'vitest';
import { lineSamples } from '../test/samples';
import type { TravelTimes } from '../../tools/travel/travel-time';
import { nearestSampleKm, sheetDocument, sheetFacts, sheetWaypoints, type SheetContent } from './sheet-document';

const samples = lineSamples({ lat: 45, lon: 6 }, 10, 0.5, 0, (km) => 500 + km * 20);

function content(change: Partial<SheetContent> = {}): SheetContent {
    return {
        title: 'Day 1',
        facts: [['Distance', '10.0 km']],
        mapImage: '',
        samples,
        waypoints: [],
        notes: '',
        headings: { profile: 'Elevation profiles', waypoints: 'Waypoints', notes: 'Notes and directions' },
        footer: { dateLabel: 'Created on', date: '15/12/2026', site: 'tramvale.example', attribution: '© OSM' },
        ...change,
    };
}

/** The page as the print frame parses it. */
const body = (html: string) => html.slice(html.indexOf('<body>'));

describe('sheet document', () => {
    const hostile = '</title><script>alert(1)</script><b>"x" & \'y\'';
    it.each([
        ['title', content({ title: hostile })],
        ['fact label and value', content({ facts: [[hostile, hostile]] })],
        ['section headings', content({ headings: { profile: hostile, waypoints: hostile, notes: hostile } })],
        ['waypoint name and description', content({ waypoints: [{ name: hostile, desc: hostile, km: 1 }] })],
        ['notes', content({ notes: hostile, headings: { ...content().headings, notes: 'Notes' } })],
        ['footer', content({ footer: { dateLabel: hostile, date: hostile, site: hostile, attribution: hostile } })],
    ])('writes every outside text of the %s as characters', (_case, sheet) => {
        const html = sheetDocument(sheet);
        expect(html).not.toContain('<script>');
        expect(html).not.toContain('<b>"x"');
        expect(html.match(/<\/title>/g)).toHaveLength(1);
        expect(html).toContain(
            '&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;b&gt;&quot;x&quot; &amp; &#39;y&#39;',
        );
    });

    it('keeps the notes as typed, with their line breaks, and leaves out empty sections', () => {
        const html = sheetDocument(content({ notes: 'Water at km 4\n<b>Bring a lamp</b>' }));
        expect(html).toContain('<div class="notes">Water at km 4\n&lt;b&gt;Bring a lamp&lt;/b&gt;</div>');
        expect(body(sheetDocument(content({ notes: '  \n ' })))).not.toContain('Notes and directions');
        expect(body(sheetDocument(content()))).not.toContain('<table>');
        expect(body(sheetDocument(content({ title: '' })))).toContain('<h1>—</h1>');
    });

    it('writes waypoints with one decimal, and a description after a dash', () => {
        const html = sheetDocument(
            content({
                waypoints: [
                    { name: 'Col', desc: 'Fountain', km: 3.04 },
                    { name: 'Hut', desc: '', km: 7.25 },
                ],
            }),
        );
        expect(html).toContain('<td class="km">3.0 km</td><td><b>Col</b> — Fountain</td>');
        expect(html).toContain('<td class="km">7.3 km</td><td><b>Hut</b></td>');
    });

    it('puts only a picture data address into the page', () => {
        expect(sheetDocument(content({ mapImage: 'data:image/jpeg;base64,/9j/AA==' }))).toContain(
            '<img class="map" src="data:image/jpeg;base64,/9j/AA==" alt="">',
        );
        expect(sheetDocument(content({ mapImage: 'x" onerror="alert(1)' }))).not.toContain('<img');
        expect(sheetDocument(content({ mapImage: '' }))).not.toContain('<img');
    });

    it('without elevations keeps the profile heading with no chart', () => {
        const flat = lineSamples({ lat: 45, lon: 6 }, 3, 1);
        const html = body(sheetDocument(content({ samples: flat })));
        expect(html).toContain('<h2>Elevation profiles</h2>\n');
        expect(html).not.toContain('<svg');
        expect(body(sheetDocument(content()))).toContain('<svg');
    });
});

describe('waypoint km', () => {
    it('a waypoint exactly between two samples takes the earlier one', () => {
        // Latitudes a power of two apart, so the middle is exactly as far from both.
        const grid = [0, 0.25, 0.5, 0.75].map((lat, index) => ({ lat, lon: 6, km: index * 27.8, index }));
        expect(nearestSampleKm(grid, 0.375, 6)).toBe(grid[1].km);
        expect(nearestSampleKm([...grid].reverse(), 0.375, 6)).toBe(grid[2].km);
        expect(nearestSampleKm([], 45, 6)).toBe(0);
    });

    it('sorts by km and keeps the file order for equal values', () => {
        const at = (km: number) => samples.find((s) => s.km === km)!;
        const list = sheetWaypoints(
            [
                [
                    { ...at(5), name: 'B', desc: 'first file' },
                    { ...at(1), name: 'A' },
                ],
                [{ ...at(5), name: 'C', desc: 'second file' }, { ...at(0) }],
            ],
            samples,
        );
        expect(list.map((w) => [w.name, w.km])).toEqual([
            ['', 0],
            ['A', 1],
            ['B', 5],
            ['C', 5],
        ]);
    });

    it('looks at an even spread of samples on very long routes', () => {
        const long = lineSamples({ lat: 45, lon: 6 }, 100, 0.01);
        expect(long.length).toBeGreaterThan(8000);
        const km = nearestSampleKm(long, long[5001].lat, long[5001].lon);
        // Every second sample is visited, so the nearest visited one is a neighbour.
        expect(Math.abs(km - long[5001].km)).toBeLessThanOrEqual(0.01 + 1e-9);
    });
});

describe('facts', () => {
    const travel: TravelTimes = { points: samples, hours: [], totalHours: 2.5 };
    const label = (key: string) => ({ 'compare.time': 'Est. time' })[key] ?? key;
    it('gives six facts, elevations from the samples', () => {
        expect(
            sheetFacts({ distanceKm: 10.04, gain: 200.4, loss: 0.6, samples, travel, activity: 'Road bike' }, label),
        ).toEqual([
            ['compare.distance', '10.0 km'],
            ['compare.gain', '200 m'],
            ['compare.loss', '1 m'],
            ['compare.max_ele', '700 m'],
            ['compare.min_ele', '500 m'],
            ['Est. time (road bike)', '2h30'],
        ]);
    });

    it('shows a dash for the elevations of a route without any', () => {
        const flat = lineSamples({ lat: 45, lon: 6 }, 3, 1);
        const facts = sheetFacts(
            { distanceKm: 3, gain: 0, loss: 0, samples: flat, travel, activity: 'On foot' },
            label,
        );
        expect(facts[3]).toEqual(['compare.max_ele', '–']);
        expect(facts[4]).toEqual(['compare.min_ele', '–']);
    });
});
