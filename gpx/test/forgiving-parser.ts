// What the forgiving tree parser the reader follows (fast-xml-parser, with the options the reader's rules
// were written for) makes of a text, and the same shape made of our reading, so that the two compare.
import { XMLParser } from 'fast-xml-parser';
import { NotGPXError } from '../src/read-errors';
import { canonicalName, readGPXElements, type ReadingRules, type XmlElement } from '../src/xml-elements';

/** The parser with those options (the benchmark times its tree beside our reading). */
export const forgivingParser = new XMLParser({
    ignoreAttributes: false,
    attributeNamePrefix: '',
    attributesGroupName: 'attributes',
    removeNSPrefix: true,
    parseTagValue: false,
    parseAttributeValue: false,
    trimValues: true,
});

type Parsed = string | { [name: string]: Parsed } | Parsed[];

/** A reading: the root element in the parser's shape, "not GPX", or "damaged". */
export type Verdict = { root: Parsed } | 'not GPX' | 'damaged';

const markupCharacters = new Map([
    ['<', '&lt;'],
    ['>', '&gt;'],
    ['&', '&amp;'],
    ['"', '&quot;'],
    ["'", '&apos;'],
]);

/**
 * References to characters as the characters themselves (markup characters as their entities): our reader
 * decodes them, where the parser's current version leaves every one as written.
 */
function withCharactersReferenced(text: string): string {
    return text.replace(/&#(x[0-9a-fA-F]{1,6}|[0-9]{1,7});/g, (reference, digits: string) => {
        const code = digits.startsWith('x') ? parseInt(digits.slice(1), 16) : parseInt(digits, 10);
        const valid =
            code === 9 ||
            code === 10 ||
            (code >= 0x20 && code <= 0xd7ff) ||
            (code >= 0xe000 && code <= 0xfffd) ||
            (code >= 0x10000 && code <= 0x10ffff);
        if (!valid) return reference;
        const character = String.fromCodePoint(code);
        return markupCharacters.get(character) ?? character;
    });
}

/** Element names as the reader's name table gives them (names of two prefixes stay as the parser left them). */
function canonicalNames(value: Parsed): Parsed {
    if (typeof value === 'string') return value;
    if (Array.isArray(value)) return value.map(canonicalNames);
    const record: { [name: string]: Parsed } = {};
    for (const [name, item] of Object.entries(value)) {
        const kept = name === 'attributes' || name === '#text' || name.includes(':');
        record[kept ? name : canonicalName(name)] = name === 'attributes' ? item : canonicalNames(item);
    }
    return record;
}

export function parsersVerdict(text: string): Verdict {
    let parsed: { [name: string]: Parsed };
    try {
        parsed = forgivingParser.parse(withCharactersReferenced(text)) as typeof parsed;
    } catch {
        return 'damaged';
    }
    const gpx = parsed.gpx;
    if (gpx === undefined) return 'not GPX';
    // Several roots named gpx: the first one is the file.
    return { root: canonicalNames(Array.isArray(gpx) ? gpx[0] : gpx) };
}

function inParsersShape(element: XmlElement): Parsed {
    const record: { [name: string]: Parsed } = {};
    for (const item of element.children) {
        const value = inParsersShape(item);
        const before = record[item.name];
        if (before === undefined) record[item.name] = value;
        else if (Array.isArray(before)) before.push(value);
        else record[item.name] = [before, value];
    }
    if (element.text !== '') record['#text'] = element.text;
    if (element.attributes.size > 0) return { ...record, attributes: Object.fromEntries(element.attributes) };
    const names = Object.keys(record);
    if (names.length === 0) return '';
    return names.length === 1 && names[0] === '#text' ? element.text : record;
}

const everyElement = { fold: () => false };

/** Our reading of the text, every element kept: by the scanner where it can, or by the lenient reader alone. */
export function ourVerdict(text: string, lenientAlone = false): Verdict {
    const rules: ReadingRules = { ...everyElement, lenientAlone };
    try {
        return { root: inParsersShape(readGPXElements(text, rules)) };
    } catch (error) {
        if (error instanceof NotGPXError) return 'not GPX';
        return 'damaged';
    }
}
