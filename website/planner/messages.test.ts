import { describe, expect, it } from 'vitest';
import {
    aiAssistantMessages,
    avalancheMessage,
    avalancheMessages,
    planningMessage,
    planningMessages,
    shareMessages,
} from './messages';
import { featureMessage, type FeatureMessages } from '../shell/featureMessages';

const tables: [string, FeatureMessages][] = [
    ['planning', planningMessages],
    ['ai assistant', aiAssistantMessages],
    ['avalanche', avalancheMessages],
    ['share', shareMessages],
];

describe('planner message tables', () => {
    it.each(tables)('%s: Catalan and Spanish have every English key, none empty', (_name, table) => {
        const keys = Object.keys(table.en);
        for (const lang of ['ca', 'es'] as const) {
            expect(Object.keys(table[lang]!).sort()).toEqual([...keys].sort());
            for (const key of keys) expect(table[lang]![key].trim(), `${lang} ${key}`).not.toBe('');
        }
    });

    it.each(tables)('%s: translations keep the placeholders of the English text', (_name, table) => {
        for (const [key, text] of Object.entries(table.en)) {
            const names = (text.match(/\{\w+\}/g) ?? []).sort();
            for (const lang of ['ca', 'es'] as const) {
                expect((table[lang]![key].match(/\{\w+\}/g) ?? []).sort(), `${lang} ${key}`).toEqual(names);
            }
        }
    });

    it('the tool labels the rail reads are there in every language', () => {
        for (const lang of ['en', 'ca', 'es']) {
            for (const key of [
                'weather.tooltip',
                'stages.tooltip',
                'compare.tooltip',
                'mytracks.tooltip',
                'sheet.tooltip',
            ]) {
                expect(featureMessage(planningMessages, key, undefined, lang)).not.toBe(key);
            }
        }
    });

    it('falls back to English, then to the key; the avalanche lookup fills its parameters', () => {
        expect(featureMessage(planningMessages, 'stages.stage', undefined, 'de')).toBe('Stage');
        // @ts-expect-error: a key the table lacks
        expect(planningMessage('no.such.key')).toBe('no.such.key');
        expect(avalancheMessage('limit', { level: 3, limit: 35 })).toBe('Danger 3: avoid slopes over 35°');
        expect(featureMessage(avalancheMessages, 'slope_above', { slope: 30, distance: 120 }, 'es')).toBe(
            'pendiente de más de 30° a 120 m',
        );
    });
});
