// Streaming XML reading into small element records: names normalised, text trimmed, the root found.
import { readLenientXML } from './lenient-xml';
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

/**
 * An attribute's name without its prefix: only a name of exactly two parts loses the first (a leading "/"
 * stays), and an empty result (a name ending in ":") drops the attribute.
 */
function attributeName(name: string): string {
    const colon = name.indexOf(':');
    if (colon < 0 || name.indexOf(':', colon + 1) >= 0) return name;
    return (name.startsWith('/') ? '/' : '') + name.slice(colon + 1);
}

/** Attributes by local name, values trimmed; namespace declarations are left out. */
export function attributesOf(raw: Record<string, string>): ReadonlyMap<string, string> {
    let attributes: Map<string, string> | undefined;
    for (const name in raw) {
        if (isNamespaceDeclaration(name)) continue;
        const local = attributeName(name);
        if (local !== '') (attributes ??= new Map()).set(local, raw[name].trim());
    }
    return attributes ?? noAttributes;
}

export function isNamespaceDeclaration(name: string): boolean {
    return name === 'xmlns' || name.startsWith('xmlns:');
}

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
    /** Read with the lenient reader alone, which the scanner leaves everything unusual to. */
    lenientAlone?: boolean;
}

/**
 * Builds the element records from the reader's events, folding elements as they close. The root is the first
 * element named gpx at the top; other elements there are read and dropped.
 */
class ElementReading implements ScannedEvents {
    root: XmlElement | undefined;
    /** The name of the first element at the top, as written. */
    firstName: string | undefined;
    /** The elements open at this point of the text, the outermost first. */
    private readonly elements: XmlElement[] = [];
    /** Text of the innermost element since its last markup (comments aside), not yet trimmed. */
    private pending = '';
    // Names repeat throughout a file: each distinct one is normalised once.
    private readonly names = new Map<string, string>();

    constructor(private readonly rules: ReadingRules) {}

    private nameOf(raw: string): string {
        let name = this.names.get(raw);
        // A processing instruction's target keeps its colons: it has no namespace prefix.
        if (name === undefined) this.names.set(raw, (name = raw.startsWith('?') ? raw : canonicalName(raw)));
        return name;
    }

    /** Each run of text between markup is trimmed on its own; comments do not end a run. */
    private settleText(): void {
        if (this.pending === '') return;
        this.elements[this.elements.length - 1].text += this.pending.trim();
        this.pending = '';
    }

    open(raw: string, attributes: Record<string, string>): void {
        this.settleText();
        const name = this.nameOf(raw);
        const element: XmlElement = { name, attributes: attributesOf(attributes), text: '', children: [], folded: [] };
        if (this.elements.length === 0) {
            if (!raw.startsWith('?')) this.firstName ??= raw;
            if (name === 'gpx') this.root ??= element;
        }
        this.elements.push(element);
    }

    text(content: string): void {
        // Leading white space goes with the trimming: the white space between a segment's points is never kept.
        if (this.pending !== '' || !isBlank(content, 0, content.length)) this.pending += content;
    }

    cdata(content: string): void {
        this.settleText();
        const element = this.elements.at(-1);
        if (element) element.text += content;
    }

    close(): void {
        if (this.elements.length === 0) return;
        this.settleText();
        const element = this.elements.pop()!;
        const parent = this.elements.at(-1);
        if (parent && !this.rules.fold(element, parent)) parent.children.push(element);
    }

    /** The text ended: what is still open closes without the text after its last markup. */
    end(): void {
        this.pending = '';
        while (this.elements.length > 0) this.close();
    }

    take(text: string, at: number): number {
        return this.rules.shortcut?.take(text, at, this.elements[this.elements.length - 1]) ?? -1;
    }
}

/**
 * Reads the text into its root element, calling `fold` on each element as it closes. Throws GPXSyntaxError
 * when markup is never closed and NotGPXError when the text holds no gpx element at the top.
 */
export function readGPXElements(text: string, rules: ReadingRules): XmlElement {
    let reading = new ElementReading(rules);
    if (rules.lenientAlone || !scanXML(text, reading)) {
        // Something unusual: the lenient reader reads it all again.
        reading = new ElementReading(rules);
        try {
            readLenientXML(text, reading);
        } catch (error) {
            // Text that breaks off before any gpx element began is no damaged GPX file but none at all.
            if (error instanceof GPXSyntaxError && !reading.root) throw new NotGPXError(reading.firstName);
            throw error;
        }
    }
    reading.end();
    if (!reading.root) throw new NotGPXError(reading.firstName);
    return reading.root;
}

/** The first child element of that name (a repeated single-valued element keeps its first occurrence). */
export function child(element: XmlElement, name: string): XmlElement | undefined {
    return element.children.find((item) => item.name === name);
}

export function children(element: XmlElement, name: string): XmlElement[] {
    return element.children.filter((item) => item.name === name);
}
