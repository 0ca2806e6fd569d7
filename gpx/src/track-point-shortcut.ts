// Track points of the usual form, read straight from the parser's events: a long track is little else, and
// an element record for each of a point's ten elements costs more than reading them.
import type { Coordinates, TrackPointExtensions, TrackPointType } from './types';
import {
    attributesOf,
    isNamespaceDeclaration,
    type ElementEvents,
    type Shortcut,
    type XmlElement,
} from './xml-elements';
import { lenientNumber, readElevation, readPosition, readTime } from './xml-values';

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

const slots = (...children: number[]) => new Map(children.map((slot) => [slotNames[slot], slot]));
const none = slots();

/** For each slot, the slots of the children it may hold. */
const childSlots: readonly ReadonlyMap<string, number>[] = [
    slots(ELE, TIME, EXTENSIONS),
    none,
    none,
    slots(SENSORS, POWER),
    slots(ATEMP, HR, CAD),
    none,
    none,
    none,
    slots(WATTS),
    none,
];

/** The slots whose text is read: the leaves, and power, which holds its number itself when bare. */
const readsText = [false, true, true, false, false, true, true, true, true, true];

/** Replay marks of the event log: a slot number opens, a string is text, CLOSE closes. */
const CLOSE = -1;
const noAttributes: Record<string, string> = {};

function withoutAttributes(attributes: Record<string, string>): boolean {
    for (const name in attributes) if (!isNamespaceDeclaration(name)) return false;
    return true;
}

/** The point's position from its attributes as the parser gives them, read as `attributesOf` would. */
function positionOf(raw: Record<string, string>): Coordinates | undefined {
    let lat: string | undefined;
    let lon: string | undefined;
    for (const name in raw) {
        if (name === 'lat') lat = raw.lat.trim();
        else if (name === 'lon') lon = raw.lon.trim();
        else {
            const attributes = attributesOf(raw);
            return readPosition(attributes.get('lat'), attributes.get('lon'));
        }
    }
    return readPosition(lat, lon);
}

const number = (text: string | undefined) => (text === undefined ? undefined : lenientNumber(text));

/**
 * Takes each `trkpt` of a `trkseg` and gives the segment the same value the general reading makes of it.
 * Anything else (another element, a repeated one, attributes, elements inside a value, way tags) gives the
 * point up to the general reading. Text between elements is not read there, so it is not kept either.
 */
export class TrackPointShortcut implements Shortcut {
    private attributes = noAttributes;
    /** Text of each slot met so far; undefined for slots not met. */
    private readonly texts: (string | undefined)[] = new Array(slotNames.length);
    private readonly path: number[] = [];
    /** The events taken of the current point: `log[0..logged)`, the array kept from point to point. */
    private readonly log: (number | string)[] = [];
    private logged = 0;

    begin(name: string, attributes: Record<string, string>, parent: XmlElement): boolean {
        if (name !== 'trkpt' || parent.name !== 'trkseg') return false;
        this.attributes = attributes;
        this.texts.fill(undefined);
        this.texts[POINT] = '';
        this.path.push(POINT);
        this.logged = 0;
        return true;
    }

    open(name: string, attributes: Record<string, string>): boolean {
        const slot = childSlots[this.path[this.path.length - 1]].get(name);
        if (slot === undefined || this.texts[slot] !== undefined || !withoutAttributes(attributes)) return false;
        this.texts[slot] = '';
        this.path.push(slot);
        this.log[this.logged++] = slot;
        return true;
    }

    text(content: string): void {
        const slot = this.path[this.path.length - 1];
        if (!readsText[slot]) return;
        this.texts[slot] += content;
        this.log[this.logged++] = content;
    }

    get readsText(): boolean {
        return readsText[this.path[this.path.length - 1]];
    }

    close(parent: XmlElement): boolean {
        this.path.pop();
        if (this.path.length > 0) {
            this.log[this.logged++] = CLOSE;
            return false;
        }
        const point = this.point();
        if (point) parent.folded.push(point);
        return true;
    }

    replay(events: ElementEvents): void {
        events.open('trkpt', this.attributes);
        for (let k = 0; k < this.logged; k++) {
            const entry = this.log[k];
            if (typeof entry === 'string') events.text(entry);
            else if (entry === CLOSE) events.close();
            else events.open(slotNames[entry], noAttributes);
        }
        this.path.length = 0;
    }

    private value(slot: number): string | undefined {
        return this.texts[slot]?.trim();
    }

    private point(): TrackPointType | undefined {
        const attributes = positionOf(this.attributes);
        if (!attributes) return undefined;
        const ele = this.value(ELE);
        const time = this.value(TIME);
        return {
            attributes,
            ele: ele === undefined ? undefined : readElevation(ele),
            time: time === undefined ? undefined : readTime(time),
            extensions: this.texts[EXTENSIONS] === undefined ? undefined : this.extensions(),
        };
    }

    private extensions(): TrackPointExtensions {
        const extensions: TrackPointExtensions = {};
        if (this.texts[SENSORS] !== undefined) {
            extensions['gpxtpx:TrackPointExtension'] = {
                'gpxtpx:atemp': number(this.value(ATEMP)),
                'gpxtpx:hr': number(this.value(HR)),
                'gpxtpx:cad': number(this.value(CAD)),
            };
        }
        if (this.texts[POWER] !== undefined) {
            // A power element holding PowerInWatts is the Garmin extension; a bare one holds the number.
            const watts = this.texts[WATTS] === undefined ? this.value(POWER) : this.value(WATTS);
            extensions['gpxpx:PowerExtension'] = { 'gpxpx:PowerInWatts': number(watts) };
        }
        return extensions;
    }
}
