// A reader of the XML that GPX files are made of, straight on the string: a file is mostly markup of a few
// kinds, and a general parser's state machine and records per element cost more than the reading itself.
// It accepts only a subset of well-formed XML and gives up at anything else (a document type, processing
// instructions, undefined entities, names beyond ASCII, any fault), so that the complete parser reads the
// text again and gives the exact verdict with its line and column.

/** What the scanner reports, in document order: the events a streaming XML parser gives. */
export interface ScannedEvents {
    /** `attributes` by their names as written, values decoded and normalised as XML requires. */
    open(name: string, attributes: Record<string, string>): void;
    text(content: string): void;
    close(): void;
    /**
     * A start tag begins at `text[at]`: reads the whole element itself and returns where it ends, or -1 to
     * have it scanned. It may take only well-formed markup.
     */
    take(text: string, at: number): number;
}

const TAB = 9;
const LF = 10;
const CR = 13;
const SPACE = 32;
const QUOTE = 34;
const AMP = 38;
const APOS = 39;
const DASH = 45;
const SLASH = 47;
const EQUALS = 61;
const GT = 62;
const QUESTION = 63;
const BANG = 33;
const BRACKET = 93;

const isXMLSpace = (code: number) => code === SPACE || code === LF || code === TAB || code === CR;

/** Letters, "_" and ":" (the ASCII part of XML's name start characters). */
function isNameStart(code: number): boolean {
    return (code >= 97 && code <= 122) || (code >= 65 && code <= 90) || code === 95 || code === 58;
}

/** Name start characters, digits, "-" and "." (the ASCII part of XML's name characters). */
function isNameCharacter(code: number): boolean {
    return isNameStart(code) || (code >= 48 && code <= 57) || code === DASH || code === 46;
}

/** The end of the ASCII name at `at`; `at` itself when none starts there. */
export function nameEnd(text: string, at: number): number {
    if (!isNameStart(text.charCodeAt(at))) return at;
    let end = at + 1;
    while (isNameCharacter(text.charCodeAt(end))) end++;
    // A name going on beyond ASCII is for the complete parser.
    return text.charCodeAt(end) >= 0x80 ? at : end;
}

export function spaceEnd(text: string, at: number): number {
    while (isXMLSpace(text.charCodeAt(at))) at++;
    return at;
}

/** Characters XML 1.0 forbids anywhere, and surrogates out of pairs. */
const disallowed =
    // eslint-disable-next-line no-control-regex -- the control characters are what it looks for
    /[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

/** The declaration of XML 1.0 in the forms the standard allows (1.1 reads characters otherwise). */
const declaration =
    /<\?xml[ \t\r\n]+version[ \t\r\n]*=[ \t\r\n]*(["'])1\.0\1(?:[ \t\r\n]+encoding[ \t\r\n]*=[ \t\r\n]*(["'])[A-Za-z][A-Za-z0-9._-]*\2)?(?:[ \t\r\n]+standalone[ \t\r\n]*=[ \t\r\n]*(["'])(?:yes|no)\3)?[ \t\r\n]*\?>/y;

const predefined = new Map([
    ['lt', '<'],
    ['gt', '>'],
    ['amp', '&'],
    ['apos', "'"],
    ['quot', '"'],
]);

/** A character XML 1.0 allows. */
function isCharacter(code: number): boolean {
    return (
        (code >= 0x20 && code <= 0xd7ff) ||
        code === TAB ||
        code === LF ||
        code === CR ||
        (code >= 0xe000 && code <= 0xfffd) ||
        (code >= 0x10000 && code <= 0x10ffff)
    );
}

/** A reference decoded, and where it ends; none for a reference the complete parser must judge. */
interface Reference {
    value: string;
    end: number;
}

/** The predefined entity or character reference at `text[at]` ("&"). */
function reference(text: string, at: number): Reference | undefined {
    const semicolon = text.indexOf(';', at + 1);
    if (semicolon < 0 || semicolon - at > 12) return undefined;
    if (text.charCodeAt(at + 1) !== 35) {
        const value = predefined.get(text.slice(at + 1, semicolon));
        return value === undefined ? undefined : { value, end: semicolon + 1 };
    }
    const hex = text.charCodeAt(at + 2) === 120;
    let code = 0;
    const first = at + (hex ? 3 : 2);
    if (first === semicolon) return undefined;
    for (let k = first; k < semicolon; k++) {
        const digit = text.charCodeAt(k);
        let value: number;
        if (digit >= 48 && digit <= 57) value = digit - 48;
        else if (hex && digit >= 97 && digit <= 102) value = digit - 87;
        else if (hex && digit >= 65 && digit <= 70) value = digit - 55;
        else return undefined;
        code = code * (hex ? 16 : 10) + value;
    }
    return isCharacter(code) ? { value: String.fromCodePoint(code), end: semicolon + 1 } : undefined;
}

/**
 * The text of `text[from..to)` as XML reads it: references decoded, line ends as line feeds, and in
 * attribute values every white space character a space. None when the complete parser must judge it.
 */
function decoded(text: string, from: number, to: number, inAttribute: boolean): string | undefined {
    let result = '';
    let start = from;
    for (let k = from; k < to; k++) {
        const code = text.charCodeAt(k);
        if (code === AMP) {
            const found = reference(text, k);
            if (!found || found.end > to) return undefined;
            result += text.slice(start, k) + found.value;
            k = found.end - 1;
            start = found.end;
        } else if (code === CR || (inAttribute && (code === LF || code === TAB))) {
            result += text.slice(start, k) + (inAttribute ? ' ' : '\n');
            if (code === CR && text.charCodeAt(k + 1) === LF) k++;
            start = k + 1;
        }
    }
    return result + text.slice(start, to);
}

/** Text between markup: none when it holds "]]>" or a reference the complete parser must judge. */
function characterData(text: string, from: number, to: number): string | undefined {
    let plain = true;
    for (let k = from; k < to; k++) {
        const code = text.charCodeAt(k);
        if (code === AMP || code === CR) plain = false;
        else if (
            code === GT &&
            k - 2 >= from &&
            text.charCodeAt(k - 1) === BRACKET &&
            text.charCodeAt(k - 2) === BRACKET
        ) {
            return undefined;
        }
    }
    return plain ? text.slice(from, to) : decoded(text, from, to, false);
}

/** Where the start tag at `text[at]` ends and what it holds; none for anything the complete parser must judge. */
interface StartTag {
    name: string;
    attributes: Record<string, string>;
    end: number;
    empty: boolean;
}

function startTag(text: string, at: number): StartTag | undefined {
    const end = nameEnd(text, at + 1);
    if (end === at + 1) return undefined;
    const name = text.slice(at + 1, end);
    const attributes = Object.create(null) as Record<string, string>;
    let k = end;
    for (;;) {
        const afterSpace = spaceEnd(text, k);
        const code = text.charCodeAt(afterSpace);
        if (code === GT) return { name, attributes, end: afterSpace + 1, empty: false };
        if (code === SLASH) {
            if (text.charCodeAt(afterSpace + 1) !== GT) return undefined;
            return { name, attributes, end: afterSpace + 2, empty: true };
        }
        // Attributes are separated by white space.
        if (afterSpace === k) return undefined;
        const attributeEnd = nameEnd(text, afterSpace);
        if (attributeEnd === afterSpace) return undefined;
        const attribute = text.slice(afterSpace, attributeEnd);
        const equals = spaceEnd(text, attributeEnd);
        if (text.charCodeAt(equals) !== EQUALS) return undefined;
        const open = spaceEnd(text, equals + 1);
        const quote = text.charCodeAt(open);
        if (quote !== QUOTE && quote !== APOS) return undefined;
        const close = text.indexOf(quote === QUOTE ? '"' : "'", open + 1);
        if (close < 0 || attribute in attributes) return undefined;
        const lt = text.indexOf('<', open + 1);
        if (lt >= 0 && lt < close) return undefined;
        const value = decoded(text, open + 1, close, true);
        if (value === undefined) return undefined;
        attributes[attribute] = value;
        k = close + 1;
    }
}

/** Where the end tag of `name` at `text[at]` ("</") ends; -1 when it is not that end tag. */
export function endTag(text: string, at: number, name: string): number {
    if (!text.startsWith(name, at + 2)) return -1;
    const end = spaceEnd(text, at + 2 + name.length);
    return text.charCodeAt(end) === GT ? end + 1 : -1;
}

/** Where the comment at `text[at]` ("<!--") ends; -1 for a malformed or unclosed one. */
function commentEnd(text: string, at: number): number {
    const dashes = text.indexOf('--', at + 4);
    return dashes >= 0 && text.charCodeAt(dashes + 2) === GT ? dashes + 3 : -1;
}

/** Only XML white space in `text[from..to)`. */
export function isBlank(text: string, from: number, to: number): boolean {
    return spaceEnd(text, from) >= to;
}

/**
 * Reads the whole text, reporting its events; false when it meets anything it leaves to the complete
 * parser (events reported until then are to be thrown away). Exceptions of the events go through.
 */
export function scanXML(text: string, events: ScannedEvents): boolean {
    if (disallowed.test(text)) return false;
    let at = text.charCodeAt(0) === 0xfeff ? 1 : 0;
    if (text.startsWith('<?xml', at)) {
        declaration.lastIndex = at;
        if (!declaration.test(text)) return false;
        at = declaration.lastIndex;
    }
    const open: string[] = [];
    let rootClosed = false;
    for (;;) {
        const lt = text.indexOf('<', at);
        const textEnd = lt < 0 ? text.length : lt;
        if (textEnd > at) {
            if (open.length === 0) {
                if (!isBlank(text, at, textEnd)) return false;
            } else {
                const content = characterData(text, at, textEnd);
                if (content === undefined) return false;
                events.text(content);
            }
        }
        if (lt < 0) break;
        const next = text.charCodeAt(lt + 1);
        if (next === SLASH) {
            const name = open.pop();
            if (name === undefined) return false;
            at = endTag(text, lt, name);
            if (at < 0) return false;
            events.close();
            if (open.length === 0) rootClosed = true;
        } else if (next === BANG) {
            if (text.startsWith('<!--', lt)) {
                at = commentEnd(text, lt);
                if (at < 0) return false;
            } else if (text.startsWith('<![CDATA[', lt) && open.length > 0) {
                const end = text.indexOf(']]>', lt + 9);
                if (end < 0) return false;
                // CDATA is text as written, but for its line ends.
                events.text(text.slice(lt + 9, end).replace(/\r\n?/g, '\n'));
                at = end + 3;
            } else return false;
        } else if (next === QUESTION || rootClosed) {
            return false;
        } else {
            const taken = open.length > 0 ? events.take(text, lt) : -1;
            if (taken >= 0) {
                at = taken;
                continue;
            }
            const tag = startTag(text, lt);
            if (!tag) return false;
            events.open(tag.name, tag.attributes);
            if (tag.empty) {
                events.close();
                if (open.length === 0) rootClosed = true;
            } else open.push(tag.name);
            at = tag.end;
        }
    }
    return rootClosed;
}
