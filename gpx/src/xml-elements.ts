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

function attributesOf(raw: Record<string, string>): ReadonlyMap<string, string> {
    let attributes: Map<string, string> | undefined;
    for (const name in raw) {
        if (name === 'xmlns' || name.startsWith('xmlns:')) continue;
        (attributes ??= new Map()).set(localName(name), raw[name].trim());
    }
    return attributes ?? noAttributes;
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
 * Reads the text into its root element, calling `fold` on each element as it closes. Throws GPXSyntaxError
 * when the text is not well-formed and NotGPXError when its root is not a gpx element.
 */
export function readGPXElements(text: string, fold: Folder): XmlElement {
    const parser = new SaxesParser<{ xmlns: false }>();
    parser.ENTITIES = predefinedEntities();
    const open: XmlElement[] = [];
    let root: XmlElement | undefined;

    parser.on('error', (error) => {
        const reason = error.message.replace(/^\d+:\d+: /, '');
        if (!keptReferences.includes(reason)) throw new GPXSyntaxError(reason, parser.line, parser.column + 1);
    });
    parser.on('opentag', (tag: SaxesTagPlain) => {
        const element: XmlElement = {
            name: canonicalName(tag.name),
            attributes: attributesOf(tag.attributes),
            text: '',
            children: [],
            folded: [],
        };
        if (open.length === 0) {
            if (element.name !== 'gpx') throw new NotGPXError(tag.name);
            root = element;
        }
        open.push(element);
    });
    const addText = (content: string) => {
        const element = open.at(-1);
        if (element) element.text += content;
    };
    parser.on('text', addText);
    parser.on('cdata', addText);
    parser.on('closetag', () => {
        const element = open.pop()!;
        element.text = element.text.trim();
        const parent = open.at(-1);
        if (!parent) return;
        if (!fold(element, parent)) parent.children.push(element);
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
