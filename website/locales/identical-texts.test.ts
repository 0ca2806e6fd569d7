import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// A text left as in English must be a word that language really uses; the glossary says why for each one.
// This lists every such text per language and fails for any the glossary does not justify.

type Catalogue = { [key: string]: string | Catalogue };

const folder = dirname(fileURLToPath(import.meta.url));

function texts(catalogue: Catalogue, prefix = ''): Map<string, string> {
    const out = new Map<string, string>();
    for (const [key, value] of Object.entries(catalogue)) {
        if (typeof value === 'string') out.set(prefix + key, value);
        else for (const [k, v] of texts(value, prefix + key + '.')) out.set(k, v);
    }
    return out;
}

const read = (code: string) => texts(JSON.parse(readFileSync(join(folder, `${code}.json`), 'utf8')) as Catalogue);

/** What the glossary justifies: keys for every language, keys per language, and shared words per language. */
interface Justifications {
    everyLanguage: string[];
    perLanguage: Map<string, string[]>;
    sharedWords: { words: string[]; languages: string[] }[];
}

function section(text: string, heading: string): string {
    const start = text.indexOf(heading);
    if (start < 0) throw new Error(`glossary lacks the section "${heading}"`);
    const next = text.indexOf('\n## ', start + heading.length);
    return text.slice(start, next < 0 ? undefined : next);
}

const backticked = (text: string) => [...text.matchAll(/`([^`]+)`/g)].map((m) => m[1]);

function readGlossary(text: string): Justifications {
    const everySection = section(text, '## Texts that stay identical to English in every language');
    const everyLanguage = [...everySection.matchAll(/^(\S+\.\S+)\s{2,}/gm)].map((m) => m[1]);

    const perSection = section(text, '## Texts identical to English in one language, and why');
    // Bullets start at "- " and run until the next bullet.
    const bullets = perSection.split(/\n(?=- )/).filter((b) => b.startsWith('- '));
    const perLanguage = new Map<string, string[]>();
    const sharedWords: Justifications['sharedWords'] = [];
    for (const bullet of bullets) {
        const language = /^- \*\*([a-zA-Z-]+)\*\*:/.exec(bullet)?.[1];
        if (language) {
            perLanguage.set(language, backticked(bullet));
        } else if (bullet.startsWith('- **Words shared with English**')) {
            for (const m of bullet.matchAll(/((?:"[^"]+"(?:\s+and\s+)?)+)\s*\(([^)]*)\)/g)) {
                const words = [...m[1].matchAll(/"([^"]+)"/g)].map((w) => w[1]);
                const languages = [...m[2].matchAll(/\b([a-z]{2}(?:-[A-Z]{2})?)\b/g)].map((l) => l[1]);
                sharedWords.push({ words, languages });
            }
        } else {
            everyLanguage.push(...backticked(bullet));
        }
    }
    return { everyLanguage, perLanguage, sharedWords };
}

/** A glossary entry names a key in full, by its last segments, or as a group with ".*". */
function names(entry: string, key: string): boolean {
    if (entry.endsWith('.*')) return key.startsWith(entry.slice(0, -1));
    return key === entry || key.endsWith('.' + entry);
}

const glossary = readGlossary(readFileSync(join(folder, 'GLOSSARY.md'), 'utf8'));
const english = read('en');
const codes = readdirSync(folder)
    .filter((name) => name.endsWith('.json') && name !== 'en.json')
    .map((name) => name.slice(0, -'.json'.length))
    .sort();

describe('texts identical to English', () => {
    it('finds the glossary sections', () => {
        expect(glossary.everyLanguage.length).toBeGreaterThan(0);
        expect([...glossary.perLanguage.keys()].sort()).toEqual(codes);
    });

    it.each(codes)('%s: each identical text is justified in the glossary', (code) => {
        const own = glossary.perLanguage.get(code) ?? [];
        const unjustified: string[] = [];
        for (const [key, value] of read(code)) {
            if (english.get(key) !== value) continue;
            const justified =
                [...glossary.everyLanguage, ...own].some((entry) => names(entry, key)) ||
                glossary.sharedWords.some((s) => s.languages.includes(code) && s.words.includes(value));
            if (!justified) unjustified.push(`${key} "${value}"`);
        }
        expect(unjustified).toEqual([]);
    });
});
