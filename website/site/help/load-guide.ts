import type { Component } from 'svelte';
import { languageCodes } from '../../settings/pages.js';
import { isLanguage } from '../../shell/languages';
import { guideIds, guideLanguages, isGuideLanguage, type GuideId, type GuideLanguage } from './guide-tree';

/** One compiled guide in one language. */
export interface GuideModule {
    default: Component;
    metadata: { title: string };
}

type GuideLoader = () => Promise<GuideModule>;

// Every guide module the build carries, keyed by its path below this folder.
const compiled = import.meta.glob<GuideModule>('./guides/*/**/*.svelte');

/**
 * Builds the fixed table of written guides, "lang/id" → loader, from the modules present and the tree; a
 * module outside the tree is never reachable.
 */
export function guideTable(modules: Record<string, GuideLoader>): ReadonlyMap<string, GuideLoader> {
    const table = new Map<string, GuideLoader>();
    for (const lang of guideLanguages) {
        for (const id of guideIds) {
            const load = modules[`./guides/${lang}/${id}.svelte`];
            if (load) table.set(`${lang}/${id}`, load);
        }
    }
    return table;
}

const written = guideTable(compiled);

/** A guide as its page shows it: the module, and whether it is English standing in for the page language. */
export interface LoadedGuide {
    guideModule: GuideModule;
    id: GuideId;
    /** The language the guide is written in. */
    lang: GuideLanguage;
    untranslated: boolean;
}

export class GuideNotFound extends Error {}

/**
 * The guide for a page address. The address only selects an entry of the table; languages without guides
 * of their own read the English guide.
 */
export async function loadGuide(
    language: string | undefined,
    guide: string,
    table: ReadonlyMap<string, GuideLoader> = written,
): Promise<LoadedGuide> {
    const pageLang = language ?? 'en';
    if (!isLanguage(pageLang)) throw new GuideNotFound(`no language ${pageLang}`);
    const lang = isGuideLanguage(pageLang) ? pageLang : 'en';
    const load = table.get(`${lang}/${guide}`);
    if (!load) throw new GuideNotFound(`no guide ${guide}`);
    return { guideModule: await load(), id: guide as GuideId, lang, untranslated: lang !== pageLang };
}

/** The guide pages written ahead of time: each written English guide in every interface language. */
export function guideEntries(
    table: ReadonlyMap<string, GuideLoader> = written,
): { language?: string; guide: string }[] {
    const english = guideIds.filter((id) => table.has(`en/${id}`));
    return languageCodes.flatMap((code) =>
        english
            .filter((id) => !isGuideLanguage(code) || table.has(`${code}/${id}`))
            .map((guide) => (code === 'en' ? { guide } : { language: code, guide })),
    );
}
