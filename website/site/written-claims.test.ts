// What the site and the guides say about the program, held against the program as built.
import { describe, expect, it } from 'vitest';
import { forecastAddress } from '../planner/weather/forecast';
import { comparisonContent, comparisons, ourStatus } from './comparisons/comparisons';
import { legalDocIds } from '../shell/product/legal-links';
import { getLegalDoc } from './legal/legal-documents';
import { androidMessages } from './android/messages';
import { landingMessages } from './landing/messages';
import { toolContent, toolPages } from './pages/tools';
import { windowsMessages } from './windows/messages';
import en from '../locales/en.json';
import ca from '../locales/ca.json';
import es from '../locales/es.json';

const languages = ['en', 'ca', 'es'] as const;
type Language = (typeof languages)[number];

const guides = import.meta.glob<string>('./help/guides/{en,ca,es}/**/*.svelte', {
    query: '?raw',
    import: 'default',
    eager: true,
});
const guide = (lang: Language, id: string) => guides[`./help/guides/${lang}/${id}.svelte`];
/** A guide's prose, without its markup but its question headings, and with its lines joined. */
const prose = (source: string) =>
    source
        .replace(/<script[\s\S]*?<\/script>/g, '')
        .replace(/<(?!h3>)[^>]+>/g, '')
        .replace(/\s+/g, ' ');

/** Every string inside a value, however deep. */
const strings = (value: unknown): string[] =>
    typeof value === 'string'
        ? [value]
        : Array.isArray(value)
          ? value.flatMap(strings)
          : value && typeof value === 'object'
            ? Object.values(value).flatMap(strings)
            : [];

// The phone edition, which the Android page describes, is another program with its own rules.
const phoneEdition = (key: string) => key.startsWith('phone.') || key.startsWith('privacy.');

/** The texts of one language that speak about the program (headings a legal document must carry aside). */
function texts(lang: Language): string[] {
    const catalogue = { en, ca, es }[lang] as Record<string, unknown>;
    return [
        ...strings(landingMessages[lang]),
        ...strings(windowsMessages[lang]),
        ...Object.entries(androidMessages[lang] ?? {})
            .filter(([key]) => !phoneEdition(key))
            .map(([, text]) => text),
        ...toolPages.flatMap((page) => strings(toolContent(page, lang))),
        ...comparisons.flatMap((comparison) => strings(comparisonContent(comparison, lang))),
        ...Object.values(ourStatus).flatMap((status) => strings(status.note?.[lang])),
        ...legalDocIds.flatMap((id) => {
            const doc = getLegalDoc(id, lang);
            return [doc.intro, ...doc.sections.flatMap((section) => strings([section.p, section.list]))];
        }),
        ...strings(catalogue.metadata),
        // One question of the guide at a time.
        ...prose(guide(lang, 'faq')).split(/<h3>/),
    ];
}

const withoutAccount: Record<Language, RegExp> = {
    en: /\b(no account|without an account|need(s)? no account)\b/i,
    ca: /(sense compte|no cal (cap )?compte|no necessita (cap )?compte|no en demana cap)/i,
    es: /(sin cuenta|no hace falta (ninguna )?cuenta|no necesita (ninguna )?cuenta|no pide ninguna)/i,
};
const service: Record<Language, RegExp> = {
    en: /online service/i,
    ca: /servei en línia/i,
    es: /servicio en línea/i,
};

describe.each(languages)('in %s', (lang) => {
    it('no text says the program needs no account without saying when', () => {
        const unconditional = texts(lang).filter(
            (text) => withoutAccount[lang].test(text) && !service[lang].test(text),
        );
        expect(unconditional).toEqual([]);
    });

    it('the weather guide names the days of forecast the program asks for', () => {
        const asked = new URL(forecastAddress([])).searchParams.get('forecast_days');
        const said = /(?:Forecasts reach|previsions arriben a|previsiones alcanzan) (\d+) (?:days|dies|días)/.exec(
            prose(guide(lang, 'planner/weather')),
        );
        expect(said?.[1]).toBe(asked);
    });
});
