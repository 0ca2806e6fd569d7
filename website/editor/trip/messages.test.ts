import { describe, expect, it } from 'vitest';
import { tripMessage, tripMessages, type TripMessage } from './messages';
import { BUDGET_CATEGORIES, BUILT_IN_LISTS, STOP_KINDS } from './records';
import { stageLabel } from './stage-label';

describe('trip texts', () => {
    it('has every key in Catalan and Spanish, and a label for every fixed value', () => {
        const keys = Object.keys(tripMessages.en).sort();
        expect(Object.keys(tripMessages.ca!).sort()).toEqual(keys);
        expect(Object.keys(tripMessages.es!).sort()).toEqual(keys);
        const labelled = [
            ...STOP_KINDS.map((k) => `stop.${k}`),
            ...BUDGET_CATEGORIES.map((c) => `cat.${c}`),
            ...BUILT_IN_LISTS.map((l) => `list.${l}`),
        ];
        for (const key of labelled) expect(keys).toContain(key);
    });

    it.each([
        ['stages.replace_confirm', 'en', 'Replace the current stages with the ones of the planner?'],
        ['list.documents', 'en', 'Documentation'],
        ['stop.rest', 'en', 'Break'],
        ['tab.journal', 'ca', 'Diari'],
        ['tab.journal', 'es', 'Diario'],
        ['tab.journal', 'fr', 'Journal'],
        ['no.such_key', 'es', 'no.such_key'],
    ])('%s in %s is %s', (key, lang, text) => {
        expect(tripMessage(key as TripMessage, undefined, lang)).toBe(text);
    });
});

describe('stageLabel', () => {
    it.each([
        [{ title: 'Coll de Pal', position: 2 }, 'stages.stage', 'en', 'Coll de Pal'],
        [{ title: null, position: 2 }, 'stages.stage', 'en', 'Stage 2'],
        [{ title: '', position: 3 }, 'docs.stage', 'es', 'Etapa 3'],
        [{ title: null, position: 1 }, 'docs.stage', 'ca', 'Etapa 1'],
    ] as const)('%o with %s in %s is %s', (stage, key, lang, text) => {
        expect(stageLabel(stage, key, lang)).toBe(text);
    });
});
