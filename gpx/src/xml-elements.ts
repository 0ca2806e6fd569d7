// Streaming XML reading into small element records: names normalised, text trimmed, well-formedness checked.
import { SaxesParser, type SaxesTagPlain } from 'saxes';
import { GPXSyntaxError, NotGPXError } from './read-errors';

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

function canonicalName(name: string): string {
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

/** The element events of the general reading, which a `Shortcut` replays when it gives an element up. */
export interface ElementEvents {
    /** `attributes` as the parser gives them: raw names, untrimmed values, namespace declarations. */
    open(name: string, attributes: Record<string, string>): void;
    text(content: string): void;
    close(): void;
}

/**
 * Reads one kind of element straight from the parser's events, without element records, as long as its
 * content has the form the shortcut expects. Meeting anything else, it gives the element up: it replays the
 * events it took to the general reading, which then reads the element as if the shortcut had never been.
 * Names are canonical.
 */
export interface Shortcut {
    /** Takes the element that opens under `parent`, or leaves it to the general reading. */
    begin(name: string, attributes: Record<string, string>, parent: XmlElement): boolean;
    /** An element opens inside the taken one; false gives the taken element up. */
    open(name: string, attributes: Record<string, string>): boolean;
    text(content: string): void;
    /** Whether the innermost element taken reads its text: the parser need not gather text that is not read. */
    readonly readsText: boolean;
    /** Closes the innermost element; true when that was the taken one, whose value then went to `parent`. */
    close(parent: XmlElement): boolean;
    /** After `open` said false: replays what it took of the element, the refused element not included. */
    replay(events: ElementEvents): void;
}

/** How to read the elements: `fold` (see `Folder`), and a shortcut for the most frequent element. */
export interface ReadingRules {
    fold: Folder;
    shortcut?: Shortcut;
}

/**
 * Reads the text into its root element, calling `fold` on each element as it closes. Throws GPXSyntaxError
 * when the text is not well-formed and NotGPXError when its root is not a gpx element.
 */
export function readGPXElements(text: string, { fold, shortcut }: ReadingRules): XmlElement {
    const parser = new SaxesParser<{ xmlns: false }>();
    parser.ENTITIES = predefinedEntities();
    const open: XmlElement[] = [];
    let root: XmlElement | undefined;
    // Names repeat throughout a file: each distinct one is normalised once.
    const names = new Map<string, string>();
    const nameOf = (raw: string) => {
        let name = names.get(raw);
        if (name === undefined) names.set(raw, (name = canonicalName(raw)));
        return name;
    };
    let taking = false;

    const general: ElementEvents = {
        open(name, attributes) {
            const element: XmlElement = {
                name,
                attributes: attributesOf(attributes),
                text: '',
                children: [],
                folded: [],
            };
            open.push(element);
        },
        text(content) {
            const element = open.at(-1);
            if (element) element.text += content;
        },
        close() {
            const element = open.pop()!;
            element.text = element.text.trim();
            const parent = open.at(-1);
            if (!parent) return;
            if (!fold(element, parent)) parent.children.push(element);
        },
    };

    parser.on('error', (error) => {
        const reason = error.message.replace(/^\d+:\d+: /, '');
        if (!keptReferences.includes(reason)) throw new GPXSyntaxError(reason, parser.line, parser.column + 1);
    });
    const addText = (content: string) => {
        if (taking) shortcut!.text(content);
        else general.text(content);
    };
    let gathering = false;
    const gatherText = (gather: boolean) => {
        if (gather === gathering) return;
        gathering = gather;
        if (gather) parser.on('text', addText);
        else parser.off('text');
    };
    gatherText(true);
    parser.on('cdata', addText);
    parser.on('opentag', (tag: SaxesTagPlain) => {
        const name = nameOf(tag.name);
        if (taking) {
            if (shortcut!.open(name, tag.attributes)) return gatherText(shortcut!.readsText);
            taking = false;
            shortcut!.replay(general);
            gatherText(true);
        } else if (open.length === 0) {
            if (name !== 'gpx') throw new NotGPXError(tag.name);
            general.open(name, tag.attributes);
            root = open[0];
            return;
        } else if (shortcut?.begin(name, tag.attributes, open[open.length - 1])) {
            taking = true;
            return gatherText(shortcut.readsText);
        }
        general.open(name, tag.attributes);
    });
    parser.on('closetag', () => {
        if (!taking) return general.close();
        if (shortcut!.close(open[open.length - 1])) taking = false;
        gatherText(!taking || shortcut!.readsText);
    });

    parser.write(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text).close();
    if (!root) throw new NotGPXError(undefined);
    return root;
}

/** The first child element of that name (a repeated single-valued element keeps its first occurrence). */
export function child(element: XmlElement, name: string): XmlElement | undefined {
    return element.children.find((item) => item.name === name);
}

export function children(element: XmlElement, name: string): XmlElement[] {
    return element.children.filter((item) => item.name === name);
}
