// A reader of the XML that GPX files are made of, straight on the string: a file is mostly markup of a few
// kinds, and a general parser's state machine and records per element cost more than the reading itself.
// It reads the usual forms only and gives up at anything else (a document type, processing instructions,
// names beyond ASCII, end tags of another name, a second root, ...), so that the lenient reader
// (`lenient-xml.ts`) reads the text again; on what it reads, both give the same events.

/** What the scanner reports, in document order: the events a streaming XML parser gives. */
export interface ScannedEvents {
    /** `attributes` by their names as written, values decoded and normalised as XML requires. */
    open(name: string, attributes: Record<string, string>): void;
    /** Text between markup, references decoded; the reader of the events trims it. */
    text(content: string): void;
    /** A CDATA section's content, as written but for its line ends. */
    cdata(content: string): void;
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
 * Text as the lenient reader gives it: line ends as line feeds, the predefined entities and references to
 * characters decoded, and every other "&" (a bare one, an unknown entity) kept as written.
 */
export function decodedText(raw: string): string {
    if (raw.indexOf('&') < 0 && raw.indexOf('\r') < 0) return raw;
    let result = '';
    let start = 0;
    for (let k = 0; k < raw.length; k++) {
        const code = raw.charCodeAt(k);
        if (code === AMP) {
            const found = reference(raw, k);
            if (!found) continue;
            result += raw.slice(start, k) + found.value;
            k = found.end - 1;
            start = found.end;
        } else if (code === CR) {
            result += raw.slice(start, k) + '\n';
            if (raw.charCodeAt(k + 1) === LF) k++;
            start = k + 1;
        }
    }
    return result + raw.slice(start);
}

/** Text between markup, decoded: a slice of the text when it needs no decoding. */
function characterData(text: string, from: number, to: number): string {
    for (let k = from; k < to; k++) {
        const code = text.charCodeAt(k);
        if (code === AMP || code === CR) return decodedText(text.slice(from, to));
    }
    return text.slice(from, to);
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
        attributes[attribute] = decodedText(text.slice(open + 1, close));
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

/** Open elements beyond which the scanner leaves the text: the lenient reader refuses the deepest. */
const DEPTH_LEFT = 100;

/**
 * Reads the whole text, reporting its events; false when it meets anything it leaves to the lenient reader
 * (events reported until then are to be thrown away). Elements still open at the end are left open, as the
 * lenient reader leaves them. Exceptions of the events go through.
 */
export function scanXML(text: string, events: ScannedEvents): boolean {
    // What follows the last markup (padding of a logger's fixed-size blocks) is never read.
    if (disallowed.test(text.slice(0, text.lastIndexOf('>') + 1))) return false;
    let at = spaceEnd(text, text.charCodeAt(0) === 0xfeff ? 1 : 0);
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
        // Text outside the root is not read.
        if (textEnd > at && open.length > 0) events.text(characterData(text, at, textEnd));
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
                events.cdata(text.slice(lt + 9, end).replace(/\r\n?/g, '\n'));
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
            if (!tag || (!tag.empty && open.length >= DEPTH_LEFT)) return false;
            events.open(tag.name, tag.attributes);
            if (tag.empty) {
                events.close();
                if (open.length === 0) rootClosed = true;
            } else open.push(tag.name);
            at = tag.end;
        }
    }
    return true;
}
