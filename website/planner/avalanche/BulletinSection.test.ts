// The bulletin card as the page receives it: outside texts stay text, and only web links become links.
import { render } from 'svelte/server';
import { describe, expect, it } from 'vitest';
import { avalancheMessage, type AvalancheMessage } from '../messages';
import type { BulletinLookup, BulletinRegion } from './bulletins';
import BulletinSection from './BulletinSection.svelte';
import type { Bulletin } from './caaml';

const text = (key: AvalancheMessage, params?: Record<string, string | number>) => avalancheMessage(key, params, 'en');

function section(bulletin: Bulletin, name = 'Aran', failed: string[] = []): string {
    const region = { regionID: 'ES-CT-L-04', name, bulletin, level: 3 } as BulletinRegion;
    const lookup: BulletinLookup = { regions: [region], at: () => region, failed };
    return render(BulletinSection, { props: { lookup, loading: false, text } }).body.replace(/<!--.*?-->/g, '');
}

describe('bulletin section', () => {
    it('shows names, problems and highlights as text', () => {
        const body = section(
            {
                dangerRatings: [{ mainValue: 'considerable' }],
                avalancheProblems: [
                    {
                        problemType: 'wind_slab',
                        aspects: ['N', 'NE'],
                        elevation: { lowerBound: 'treeline', upperBound: ' ' },
                    },
                    { problemType: '<i>odd</i>_problem' },
                ],
                highlights: '<img src=x onerror="alert(1)">Fresh drifts.',
                source: { provider: { name: '<b>Service</b>', website: 'https://service.example/bulletin' } },
            },
            'Aran <script>alert(1)</script>',
        );
        expect(body).not.toContain('<img');
        expect(body).not.toContain('<script');
        expect(body).not.toContain('<i>');
        expect(body).toContain('&lt;img src=x onerror="alert(1)">Fresh drifts.');
        expect(body).toContain('Aran &lt;script>alert(1)&lt;/script>');
        // The blank upper bound is no bound: no "<" follows.
        expect(body).toContain('<b>Wind slab</b> N NE > treeline </li>');
        expect(body).toContain('<b>&lt;i>odd&lt;/i> problem</b> — without aspects');
        expect(body).toContain('href="https://service.example/bulletin"');
        expect(body).toContain('Official bulletin · &lt;b>Service&lt;/b>');
    });

    it.each(['javascript:alert(1)', 'data:text/html,x', 'ftp://service.example/'])('shows no link to %s', (website) => {
        const body = section({ dangerRatings: [{ mainValue: 'low' }], source: { provider: { name: 'P', website } } });
        expect(body).not.toContain('<a');
        expect(body).not.toContain('Official bulletin');
    });

    it('says which regions could not be loaded instead of "no bulletin"', () => {
        const lookup: BulletinLookup = { regions: [], at: () => undefined, failed: ['ES-CT', 'ES-CT-L'] };
        const body = render(BulletinSection, { props: { lookup, loading: false, text } }).body;
        expect(body).toContain('The bulletin could not be loaded (ES-CT, ES-CT-L).');
        expect(body).not.toContain('There is no bulletin');
    });
});
