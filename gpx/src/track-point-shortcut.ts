// Track points of the usual form, read straight from the text: a long track is little else, and an element
// record for each of a point's ten elements costs more than reading them.
import type { UsualTrackPoint } from './point-collector';
import { canonicalName, type Shortcut, type XmlElement } from './xml-elements';
import { endTag, nameEnd, spaceEnd } from './xml-scanner';
import { elevationOf, positionOf, readableNumberIn, readTime, usualInstant } from './xml-values';

// The elements of a usual point, one slot each: every one at most once, without attributes.
const POINT = 0;
const ELE = 1;
const TIME = 2;
const EXTENSIONS = 3;
const SENSORS = 4;
const ATEMP = 5;
const HR = 6;
const CAD = 7;
const POWER = 8;
const WATTS = 9;
// And the point's two attributes.
const LAT = 10;
const LON = 11;
const SLOTS = 12;

const slotNames = [
    'trkpt',
    'ele',
    'time',
    'extensions',
    'gpxtpx:TrackPointExtension',
    'gpxtpx:atemp',
    'gpxtpx:hr',
    'gpxtpx:cad',
    'gpxpx:PowerExtension',
    'gpxpx:PowerInWatts',
];

/** For each slot, the slots of the children it may hold. */
const childSlots: readonly (readonly number[])[] = [
    [ELE, TIME, EXTENSIONS],
    [],
    [],
    [SENSORS, POWER],
    [ATEMP, HR, CAD],
    [],
    [],
    [],
    [WATTS],
    [],
];

/** The slots whose content is text: the leaves. Power holds either its number or `WATTS`. */
const isLeaf = [false, true, true, false, false, true, true, true, false, true];

const TAB = 9;
const LF = 10;
const CR = 13;
const QUOTE = 34;
const AMP = 38;
const APOS = 39;
const SLASH = 47;
const LT = 60;
const GT = 62;

/** Where the quoted value at `text[at]` ends (after its quote), when it needs no decoding; else -1. */
function plainValueEnd(text: string, at: number): number {
    const quote = text.charCodeAt(at);
    if (quote !== QUOTE && quote !== APOS) return -1;
    for (let k = at + 1; k < text.length; k++) {
        const code = text.charCodeAt(k);
        if (code === quote) return k + 1;
        if (code === AMP || code === LT || code === TAB || code === LF || code === CR) return -1;
    }
    return -1;
}

/**
 * Where the text from `at` ends at markup, when XML reads it as written (no references, line ends or "]]>"
 * to judge); else -1.
 */
function plainTextEnd(text: string, at: number): number {
    for (let k = at; k < text.length; k++) {
        const code = text.charCodeAt(k);
        if (code === LT) return k;
        if (code === AMP || code === CR || code === GT) return -1;
    }
    return -1;
}

/**
 * Takes each `trkpt` of a `trkseg` of the usual form and hands its values to `collect` with the segment
 * element. Anything else (another element or attribute, a repeated element, text or markup other than
 * elements between elements, references, way tags, ...) leaves the point to the general reading.
 */
export class TrackPointShortcut implements Shortcut {
    private text = '';
    /** Where each slot's content (an attribute's value) begins and ends in `text`; -1 for slots not met. */
    private readonly from: number[] = new Array<number>(SLOTS).fill(-1);
    private readonly to: number[] = new Array<number>(SLOTS).fill(-1);
    /** Each slot's name as the file last wrote it: a file keeps its prefixes from point to point. */
    private readonly written: string[] = [...slotNames];
    /** The values handed on, one record for every point. */
    private readonly point: UsualTrackPoint = {
        lat: 0,
        lon: 0,
        ele: undefined,
        time: NaN,
        extensions: false,
        sensors: false,
        atemp: undefined,
        hr: undefined,
        cad: undefined,
        power: undefined,
    };

    constructor(private readonly collect: (segment: XmlElement, point: Readonly<UsualTrackPoint>) => void) {}

    take(text: string, at: number, parent: XmlElement): number {
        if (parent.name !== 'trkseg' || !text.startsWith('trkpt', at + 1)) return -1;
        this.text = text;
        // A loop, not fill(): a call out of the compiled code for twelve stores costs more than the stores.
        for (let slot = 0; slot < SLOTS; slot++) this.from[slot] = -1;
        let k = at + 6;
        for (;;) {
            const next = spaceEnd(text, k);
            const code = text.charCodeAt(next);
            if (code === GT || code === SLASH) {
                if (code === SLASH && text.charCodeAt(next + 1) !== GT) return -1;
                k = code === GT ? this.content(POINT, next + 1) : next + 2;
                break;
            }
            // Only lat and lon, each once, after white space and without spaces around "=".
            const slot = text.startsWith('lat=', next) ? LAT : text.startsWith('lon=', next) ? LON : -1;
            const end = slot < 0 || next === k ? -1 : plainValueEnd(text, next + 4);
            if (end < 0 || this.from[slot] >= 0) return -1;
            this.from[slot] = next + 5;
            this.to[slot] = end - 1;
            k = end;
        }
        if (k < 0) return -1;
        const attributes = positionOf(this.number(LAT), this.number(LON));
        if (attributes) {
            const point = this.point;
            point.lat = attributes.lat;
            point.lon = attributes.lon;
            point.ele = this.from[ELE] < 0 ? undefined : elevationOf(this.number(ELE));
            point.time = this.from[TIME] < 0 ? NaN : this.time();
            point.extensions = this.from[EXTENSIONS] >= 0;
            point.sensors = this.from[SENSORS] >= 0;
            point.atemp = this.reading(ATEMP);
            point.hr = this.reading(HR);
            point.cad = this.reading(CAD);
            // A power element holding PowerInWatts is the Garmin extension; a bare one holds the number.
            point.power = this.from[POWER] < 0 ? undefined : this.reading(this.from[WATTS] < 0 ? POWER : WATTS);
            this.collect(parent, point);
        }
        // White space before a segment's first text would be trimmed away: it is passed over here, not read.
        return parent.text === '' ? spaceEnd(text, k) : k;
    }

    /** Reads the children of the element in `slot` from `at` through its end tag; where it ends, or -1. */
    private content(slot: number, at: number): number {
        const text = this.text;
        let k = at;
        this.from[slot] = at;
        for (;;) {
            k = spaceEnd(text, k);
            if (text.charCodeAt(k) !== LT) return -1;
            if (text.charCodeAt(k + 1) === SLASH) return endTag(text, k, this.written[slot]);
            const child = this.childAt(slot, k + 1);
            if (child < 0 || this.from[child] >= 0) return -1;
            k += 1 + this.written[child].length;
            if (text.charCodeAt(k) === SLASH) {
                if (text.charCodeAt(k + 1) !== GT) return -1;
                this.from[child] = this.to[child] = k;
                k += 2;
                continue;
            }
            if (text.charCodeAt(k) !== GT) return -1;
            k = isLeaf[child]
                ? this.leaf(child, k + 1)
                : child === POWER
                  ? this.power(k + 1)
                  : this.content(child, k + 1);
            if (k < 0) return -1;
        }
    }

    /** The slot of the child element whose name begins at `at`, remembering how it was written; -1 for none. */
    private childAt(slot: number, at: number): number {
        const text = this.text;
        const first = text.charCodeAt(at);
        for (const child of childSlots[slot]) {
            const name = this.written[child];
            if (name.charCodeAt(0) !== first) continue;
            const after = text.charCodeAt(at + name.length);
            if ((after === GT || after === SLASH) && text.startsWith(name, at)) return child;
        }
        const end = nameEnd(text, at);
        const after = text.charCodeAt(end);
        if (end === at || (after !== GT && after !== SLASH)) return -1;
        const written = text.slice(at, end);
        const child = childSlots[slot].find((candidate) => slotNames[candidate] === canonicalName(written));
        if (child === undefined) return -1;
        this.written[child] = written;
        return child;
    }

    /** Reads the text of a leaf through its end tag; where it ends, or -1. */
    private leaf(slot: number, at: number): number {
        const text = this.text;
        const lt = plainTextEnd(text, at);
        if (lt < 0 || text.charCodeAt(lt + 1) !== SLASH) return -1;
        this.from[slot] = at;
        this.to[slot] = lt;
        return endTag(text, lt, this.written[slot]);
    }

    /** Power holds its number itself (a bare power element) or a PowerInWatts element. */
    private power(at: number): number {
        const text = this.text;
        const lt = text.indexOf('<', at);
        if (text.charCodeAt(lt + 1) === SLASH) return this.leaf(POWER, at);
        return spaceEnd(text, at) === lt ? this.content(POWER, at) : -1;
    }

    /** The trimmed text of a slot met. */
    private value(slot: number): string {
        return this.text.slice(this.from[slot], this.to[slot]).trim();
    }

    /** The number a slot's text reads as, as `readableNumber` reads it; none for a slot not met. */
    private number(slot: number): number | undefined {
        return this.from[slot] < 0 ? undefined : readableNumberIn(this.text, this.from[slot], this.to[slot]);
    }

    /** A sensor reading: the lenient number of the slot's text; none for a slot not met. */
    private reading(slot: number): number | undefined {
        return this.from[slot] < 0 ? undefined : (this.number(slot) ?? 0);
    }

    /** The time slot's instant in ms; NaN when it names none. */
    private time(): number {
        const usual = usualInstant(this.text, this.from[TIME], this.to[TIME]);
        return Number.isNaN(usual) ? (readTime(this.value(TIME))?.getTime() ?? NaN) : usual;
    }
}
