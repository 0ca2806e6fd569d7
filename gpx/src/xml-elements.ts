// Streaming XML reading into small element records: names normalised, text trimmed, well-formedness checked.
import { SaxesParser, type SaxesTagPlain } from 'saxes';
import { GPXSyntaxError, NotGPXError } from './read-errors';
import { isBlank, scanXML, type ScannedEvents } from './xml-scanner';

/** Local names of the supported extension elements, whatever prefix a file binds to their namespaces. */
const canonicalNames = new Map<string, string>([
    ['RoutePointExtension', 'gpxx:RoutePointExtension'],
    ['rpt', 'gpxx:rpt'],
    ['TrackPointExtension', 'gpxtpx:TrackPointExtension'],
    ['PowerExtension', 'gpxpx:PowerExtension'],
    ['atemp', 'gpxtpx:atemp'],
    ['hr', 'gpxtpx:hr'],
    ['cad', 'gpxtpx:cad'],
    ['Extensions', 'gpxtpx:Extensions'],
    ['PowerInWatts', 'gpxpx:PowerInWatts'],
    ['power', 'gpxpx:PowerExtension'],
    ['line', 'gpx_style:line'],
    ['color', 'gpx_style:color'],
    ['opacity', 'gpx_style:opacity'],
    ['width', 'gpx_style:width'],
]);

/** An element as read: canonical name, attributes by local name, trimmed text, child elements in order. */
export interface XmlElement {
    readonly name: string;
    readonly attributes: ReadonlyMap<string, string>;
    text: string;
    readonly children: XmlElement[];
    /** Values that a `Folder` made of child elements as they closed, in place of those children. */
    readonly folded: unknown[];
}

/**
 * Takes a just closed element in, adding what it makes of it to the parent's `folded` values, so that long
 * lists (track points) never stand as element records all at once. Returns false to keep the element.
 */
export type Folder = (element: XmlElement, parent: XmlElement) => boolean;

const noAttributes: ReadonlyMap<string, string> = new Map();

function localName(name: string): string {
    const colon = name.indexOf(':');
    return colon < 0 ? name : name.slice(colon + 1);
}

export function canonicalName(name: string): string {
    const local = localName(name);
    return canonicalNames.get(local) ?? local;
}

/** Attributes by local name, values trimmed; namespace declarations are left out. */
export function attributesOf(raw: Record<string, string>): ReadonlyMap<string, string> {
    let attributes: Map<string, string> | undefined;
    for (const name in raw) {
        if (isNamespaceDeclaration(name)) continue;
        (attributes ??= new Map()).set(localName(name), raw[name].trim());
    }
    return attributes ?? noAttributes;
}

export function isNamespaceDeclaration(name: string): boolean {
    return name === 'xmlns' || name.startsWith('xmlns:');
}

/** Only the five predefined entities; doc-type entities are never expanded, so their references stay. */
function predefinedEntities(): Record<string, string> {
    return Object.assign(Object.create(null) as Record<string, string>, {
        lt: '<',
        gt: '>',
        amp: '&',
        apos: "'",
        quot: '"',
    });
}

/** Faults that leave the markup intact: the reference stays as written, as for doc-type entities. */
const keptReferences = ['undefined entity.', 'malformed character entity.'];

/**
 * Reads one kind of element straight from the text, without element records, as long as it has the form the
 * shortcut expects; anything else it leaves to the general reading, which then reads the element as if the
 * shortcut had never been.
 */
export interface Shortcut {
    /**
     * The start tag at `text[at]` opens an element under `parent`: reads the whole element, adds its value to
     * `parent.folded` and returns where the element ends (or the white space after it that `parent` would
     * drop); or returns -1 to leave it. Takes only markup that is well formed.
     */
    take(text: string, at: number, parent: XmlElement): number;
}

/** How to read the elements: `fold` (see `Folder`), a shortcut for the most frequent element, and which parser. */
export interface ReadingRules {
    fold: Folder;
    shortcut?: Shortcut;
    /** Read with saxes alone, the complete parser that the scanner leaves everything unusual to. */
    saxesAlone?: boolean;
}

/** Builds the element records from the parser's events, folding elements as they close. */
class ElementReading implements ScannedEvents {
    root: XmlElement | undefined;
    /** The elements open at this point of the text, the root first. */
    private readonly elements: XmlElement[] = [];
    // Names repeat throughout a file: each distinct one is normalised once.
    private readonly names = new Map<string, string>();

    constructor(private readonly rules: ReadingRules) {}

    private nameOf(raw: string): string {
        let name = this.names.get(raw);
        if (name === undefined) this.names.set(raw, (name = canonicalName(raw)));
        return name;
    }

    open(raw: string, attributes: Record<string, string>): void {
        const name = this.nameOf(raw);
        if (this.elements.length === 0 && name !== 'gpx') throw new NotGPXError(raw);
        const element: XmlElement = { name, attributes: attributesOf(attributes), text: '', children: [], folded: [] };
        this.elements.push(element);
        this.root ??= element;
    }

    text(content: string): void {
        const element = this.elements.at(-1);
        // Leading white space goes with the trimming: the white space between a segment's points is never kept.
        if (element && (element.text !== '' || !isBlank(content, 0, content.length))) element.text += content;
    }

    close(): void {
        const element = this.elements.pop()!;
        element.text = element.text.trim();
        const parent = this.elements.at(-1);
        if (parent && !this.rules.fold(element, parent)) parent.children.push(element);
    }

    take(text: string, at: number): number {
        return this.rules.shortcut?.take(text, at, this.elements[this.elements.length - 1]) ?? -1;
    }
}

/** Reads with saxes, which checks everything and reports where a text stops being well formed. */
function readWithSaxes(text: string, reading: ElementReading): void {
    const parser = new SaxesParser<{ xmlns: false }>();
    parser.ENTITIES = predefinedEntities();
    parser.on('error', (error) => {
        const reason = error.message.replace(/^\d+:\d+: /, '');
        if (!keptReferences.includes(reason)) throw new GPXSyntaxError(reason, parser.line, parser.column + 1);
    });
    parser.on('text', (content) => reading.text(content));
    parser.on('cdata', (content) => reading.text(content));
    parser.on('opentag', (tag: SaxesTagPlain) => reading.open(tag.name, tag.attributes));
    parser.on('closetag', () => reading.close());
    parser.write(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text).close();
}

/**
 * Reads the text into its root element, calling `fold` on each element as it closes. Throws GPXSyntaxError
 * when the text is not well-formed and NotGPXError when its root is not a gpx element.
 */
export function readGPXElements(text: string, rules: ReadingRules): XmlElement {
    let reading = new ElementReading(rules);
    if (rules.saxesAlone || !scanXML(text, reading)) {
        // Something unusual: saxes reads it all again and judges it.
        reading = new ElementReading(rules);
        readWithSaxes(text, reading);
    }
    if (!reading.root) throw new NotGPXError(undefined);
    return reading.root;
}

/** The first child element of that name (a repeated single-valued element keeps its first occurrence). */
export function child(element: XmlElement, name: string): XmlElement | undefined {
    return element.children.find((item) => item.name === name);
}

export function children(element: XmlElement, name: string): XmlElement[] {
    return element.children.filter((item) => item.name === name);
}
