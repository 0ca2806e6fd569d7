import { describe, expect, it } from 'vitest';
import { guideIcons } from './guide-icons';
import { getNextGuide, getPreviousGuide, guideIds, guideLanguages, guideTitles, guideTitlesFor } from './guide-tree';

// The whole reading order, written out so that a change to the tree shows here.
const readingOrder = [
    'getting-started',
    'menu',
    'menu/file',
    'menu/edit',
    'menu/view',
    'menu/settings',
    'files-and-stats',
    'toolbar',
    'toolbar/routing',
    'toolbar/poi',
    'toolbar/scissors',
    'toolbar/time',
    'toolbar/merge',
    'toolbar/extract',
    'toolbar/elevation',
    'toolbar/minify',
    'toolbar/clean',
    'planner',
    'planner/ai',
    'planner/weather',
    'planner/avalanche',
    'planner/stages',
    'planner/compare',
    'planner/my-tracks',
    'planner/sheet',
    'planner/publish',
    'projects',
    'projects/account',
    'projects/sharing',
    'projects/trip',
    'projects/offline',
    'map-controls',
    'gpx',
    'integration',
    'faq',
];

describe('reading order', () => {
    it('lists the 35 guides in tree order', () => {
        expect(guideIds).toEqual(readingOrder);
    });

    it.each(readingOrder.map((id, i) => [id, readingOrder[i - 1], readingOrder[i + 1]]))(
        '%s: previous %s, next %s',
        (id, previous, next) => {
            expect(getPreviousGuide(id)).toBe(previous);
            expect(getNextGuide(id)).toBe(next);
        },
    );

    it.each([
        // An unknown sub-guide of a known top guide reads as that top guide.
        ['planner/unknown', 'planner', 'planner/ai'],
        ['toolbar/', 'toolbar', 'toolbar/routing'],
        ['gpx/anything', 'gpx', 'integration'],
        ['faq/x', 'faq', undefined],
        // Ids outside the tree have no neighbours.
        ['nothing', undefined, undefined],
        ['nothing/file', undefined, undefined],
        ['', undefined, undefined],
        ['../menu', undefined, undefined],
        ['constructor', undefined, undefined],
        ['toString/file', undefined, undefined],
    ])('%j: previous %s, next %s', (id, previous, next) => {
        expect(getPreviousGuide(id)).toBe(previous);
        expect(getNextGuide(id)).toBe(next);
    });
});

describe('titles and icons', () => {
    it.each(guideLanguages)('has a title for every guide in %s', (lang) => {
        expect(Object.keys(guideTitles[lang]).sort()).toEqual([...readingOrder].sort());
        for (const title of Object.values(guideTitles[lang])) expect(title.trim()).not.toBe('');
    });

    it('gives languages without guides the English titles', () => {
        expect(guideTitlesFor('de')).toBe(guideTitles.en);
        expect(guideTitlesFor('ca')['toolbar/routing']).toBe('Planificació i edició de rutes');
    });

    it('gives top guides emoji text and sub-guides a component', () => {
        for (const id of readingOrder) {
            expect(typeof guideIcons[id as keyof typeof guideIcons]).toBe(id.includes('/') ? 'function' : 'string');
        }
    });
});
