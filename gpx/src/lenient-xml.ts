// The reader of every text the fast scanner leaves: lenient and non-validating, as GPX files out there need.
// Loggers and hand edits leave bare "&", end tags of another case, padding after the root, files cut short
// where the recording stopped; such a text is read the way a forgiving tree parser reads it, and only markup
// that never closes (a tag, a comment, a CDATA section, a processing instruction, the document type) makes
// it damaged.
import { GPXSyntaxError } from './read-errors';
import { decodedText, type ScannedEvents } from './xml-scanner';

const SLASH = 47;
const QUESTION = 63;
const BANG = 33;
const DASH = 45;
const OPEN_BRACKET = 91;
const LETTER_D = 68;

/** Deeper than this many open elements, a text is refused: no GPX nests like that, and records recurse. */
const MAXIMUM_DEPTH = 101;

/** Name, optionally followed by "=" and a quoted value; a name without a quoted value is dropped. */
const attributePattern = /([^\s=]+)\s*(=\s*(?:"([^"]*)"|'([^']*)'))?/g;

/** Attributes of the text after a tag's name, by their names as written, values decoded. */
function attributesIn(expression: string): Record<string, string> {
    const attributes = Object.create(null) as Record<string, string>;
    for (const match of expression.matchAll(attributePattern)) {
        const value = match[3] ?? match[4];
        if (value !== undefined) attributes[match[1]] = decodedText(value);
    }
    return attributes;
}

/** The position of `close` after `from`, skipping quoted values; -1 when there is none. */
function closingOutsideQuotes(text: string, from: number, close: string): number {
    const first = close.charCodeAt(0);
    for (let k = from; k < text.length; k++) {
        const code = text.charCodeAt(k);
        if (code === 34 || code === 39) {
            k = text.indexOf(text[k], k + 1);
            if (k < 0) return -1;
        } else if (code === first && text.startsWith(close, k)) return k;
    }
    return -1;
}

/** A tag as written between "<" and ">": its name (prefix kept), attributes, and whether it closes itself. */
interface Tag {
    name: string;
    attributes: Record<string, string>;
    empty: boolean;
}

/** The tag between "<" and ">"; `closing` says whether a trailing "/" may close it (a processing instruction's may not). */
function tagOf(expression: string, closing: boolean): Tag {
    const separator = expression.search(/\s/);
    let name = separator < 0 ? expression : expression.slice(0, separator);
    let rest = separator < 0 ? name : expression.slice(separator + 1).trimStart();
    let empty = false;
    if (closing && rest.endsWith('/')) {
        empty = true;
        if (name.endsWith('/')) rest = name = name.slice(0, -1);
        else rest = rest.slice(0, -1);
    }
    // What follows the name is read as attributes unless it is the name again (with or without prefix).
    const again = rest === name || rest === name.slice(name.indexOf(':') + 1);
    const attributes = again ? (Object.create(null) as Record<string, string>) : attributesIn(rest);
    return { name, attributes, empty };
}

/** Line and column (from 1) of `text[at]`; CR LF, CR and LF each end a line. */
function positionOf(text: string, at: number): { line: number; column: number } {
    let line = 1;
    let lineStart = 0;
    for (let k = 0; k < at; k++) {
        const code = text.charCodeAt(k);
        if (code === 10 || (code === 13 && text.charCodeAt(k + 1) !== 10)) {
            line++;
            lineStart = k + 1;
        }
    }
    return { line, column: at - lineStart + 1 };
}

function damaged(text: string, at: number, reason: string): GPXSyntaxError {
    const { line, column } = positionOf(text, at);
    return new GPXSyntaxError(reason, line, column);
}

/** Where the markup that begins `text[at]` ends (after it), or throws when it never does. */
function endOf(text: string, found: number, length: number, at: number, reason: string): number {
    if (found < 0) throw damaged(text, at, reason);
    return found + length;
}

/** Where the white space from `at` ends (any white space, as the tag names end). */
function whiteSpaceEnd(text: string, at: number): number {
    while (at < text.length && /\s/.test(text[at])) at++;
    return at;
}

const isQuote = (character: string) => character === '"' || character === "'";

/** Where the quoted value at `text[at]` ends (its closing quote); -1 when it is not quoted or never closes. */
function quotedEnd(text: string, at: number): number {
    return isQuote(text[at]) ? text.indexOf(text[at], at + 1) : -1;
}

/**
 * Where the declaration whose keyword ends before `from` ends its own reading (at its last character), -1
 * for one the document type cannot hold. An attribute list is read no further than its keyword.
 */
function declarationEnd(text: string, keyword: string, from: number): number {
    if (keyword === 'ATTLIST') return from - 1;
    // Its name, up to white space (and for an entity, a quote).
    let k = whiteSpaceEnd(text, from);
    while (k < text.length && !/\s/.test(text[k]) && !(keyword === 'ENTITY' && isQuote(text[k]))) k++;
    k = whiteSpaceEnd(text, k);
    if (keyword === 'ENTITY') return text.slice(k, k + 6).toUpperCase() === 'SYSTEM' ? -1 : quotedEnd(text, k);
    if (keyword === 'ELEMENT') {
        if (text.startsWith('EMPTY', k)) return k + 4;
        if (text.startsWith('ANY', k)) return k + 2;
        return text[k] === '(' ? text.indexOf(')', k) : -1;
    }
    // A notation: a public identifier with an optional system one, or a system identifier.
    const kind = text.slice(k, k + 6).toUpperCase();
    if (kind !== 'SYSTEM' && kind !== 'PUBLIC') return -1;
    const end = quotedEnd(text, whiteSpaceEnd(text, k + 6));
    const next = end < 0 ? -1 : whiteSpaceEnd(text, end + 1);
    return kind === 'PUBLIC' && next >= 0 && isQuote(text[next]) ? quotedEnd(text, next) : end;
}

const declarations = ['ENTITY', 'ELEMENT', 'ATTLIST', 'NOTATION'];

/**
 * Where the document type at `text[at]` ends: its brackets counted, the declarations of its subset read
 * for their extent only (its entities are never expanded); anything else inside it makes it damaged.
 */
function documentTypeEnd(text: string, at: number): number {
    if (!text.startsWith('<!DOCTYPE', at)) throw damaged(text, at, 'markup that is not a document type');
    let open = 1;
    let subset = false;
    let comment = false;
    for (let k = at + 9; k < text.length; k++) {
        const character = text[k];
        if (!subset && !comment && isQuote(character)) {
            k = text.indexOf(character, k + 1);
            if (k < 0) break;
        } else if (character === '<' && !comment) {
            const keyword = subset ? declarations.find((name) => text.startsWith('!' + name, k + 1)) : undefined;
            if (keyword) {
                k = declarationEnd(text, keyword, k + 2 + keyword.length);
                if (k < 0) throw damaged(text, at, 'a declaration the document type cannot hold');
            } else if (text.startsWith('!--', k + 1)) comment = true;
            else throw damaged(text, at, 'a declaration the document type cannot hold');
            open++;
        } else if (character === '>') {
            if (!comment) open--;
            else if (text.startsWith('--', k - 2)) {
                comment = false;
                open--;
            }
            if (open === 0) return k + 1;
        } else if (character === '[') subset = true;
    }
    throw damaged(text, at, 'the document type is not closed');
}

/**
 * Reads the whole text, reporting its events; elements still open at its end are left open (the caller
 * closes them), and text after the last markup is dropped with them. Throws GPXSyntaxError at markup
 * that is never closed, a second document type, or elements nested deeper than `MAXIMUM_DEPTH`.
 */
export function readLenientXML(text: string, events: ScannedEvents): void {
    let depth = 0;
    let typeSeen = false;
    let at = 0;
    while (at < text.length) {
        const lt = text.indexOf('<', at);
        const textEnd = lt < 0 ? text.length : lt;
        // The text after the last markup belongs to no closed element: it is dropped.
        if (lt < 0) break;
        if (textEnd > at && depth > 0) events.text(decodedText(text.slice(at, textEnd)));
        const next = text.charCodeAt(lt + 1);
        if (next === SLASH) {
            at = endOf(text, text.indexOf('>', lt), 1, lt, 'an end tag is not closed');
            if (depth > 0) {
                depth--;
                events.close();
            }
        } else if (next === QUESTION) {
            const end = closingOutsideQuotes(text, lt + 1, '?>');
            if (end < 0) throw damaged(text, lt, 'a processing instruction is not closed');
            const tag = tagOf(text.slice(lt + 1, end), false);
            events.open(tag.name, tag.attributes);
            events.close();
            at = end + 2;
        } else if (next === BANG && text.charCodeAt(lt + 2) === DASH && text.charCodeAt(lt + 3) === DASH) {
            at = endOf(text, text.indexOf('-->', lt + 4), 3, lt, 'a comment is not closed');
        } else if (next === BANG && text.charCodeAt(lt + 2) === LETTER_D) {
            if (typeSeen) throw damaged(text, lt, 'a second document type');
            typeSeen = true;
            at = documentTypeEnd(text, lt);
        } else if (next === BANG && text.charCodeAt(lt + 2) === OPEN_BRACKET) {
            const end = text.indexOf(']]>', lt);
            if (end < 0) throw damaged(text, lt, 'a CDATA section is not closed');
            // Content counts from where "<![CDATA[" would end, whatever the keyword said.
            if (depth > 0) events.cdata(text.substring(lt + 9, end).replace(/\r\n?/g, '\n'));
            at = end + 3;
        } else {
            const end = closingOutsideQuotes(text, lt + 1, '>');
            if (end < 0) throw damaged(text, lt, 'a start tag is not closed');
            const tag = tagOf(text.slice(lt + 1, end), true);
            if (!tag.empty && depth >= MAXIMUM_DEPTH) throw damaged(text, lt, 'elements nested too deep');
            events.open(tag.name, tag.attributes);
            if (tag.empty) events.close();
            else depth++;
            at = end + 1;
        }
    }
}
