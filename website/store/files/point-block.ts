import {
    SENSOR_KEYS,
    TrackPoint,
    type MeasuredColumns,
    type TrackPointData,
    type TrackPointExtensions,
    type TrackPointType,
    type UsualTrackPoint,
} from 'gpx';
import { freezePoint } from './frozen-document';

/**
 * A block of track points as stored: their numbers in columns, one typed array per value, which the
 * database copies as whole pieces of memory instead of walking several objects per point. A point whose
 * values the columns cannot give back exactly (text tags, an odd shape) is kept whole beside them.
 * Blocks stored as plain lists of points (the earlier shape) stay readable.
 */
export interface PointColumns {
    count: number;
    lat: Float64Array;
    lon: Float64Array;
    /** NaN: no value. A column no point has a value in is left out. */
    ele?: Float64Array;
    /** Milliseconds; NaN: no time. */
    time?: Float64Array;
    /** The sensor readings, NaN: none. */
    atemp?: Float64Array;
    hr?: Float64Array;
    cad?: Float64Array;
    power?: Float64Array;
    /** The routing zoom, NaN: none. */
    zoom?: Float64Array;
    /** Which records and sensor keys the point has, and its routing mark (FLAG_…). */
    flags: Uint8Array;
    /** Points kept whole, by their place in the block. */
    whole: Record<number, TrackPointType>;
}

/** The columns that are left out when no point has a value in them. */
type OptionalColumn = 'ele' | 'time' | 'atemp' | 'hr' | 'cad' | 'power' | 'zoom';

export type StoredBlock = readonly TrackPointType[] | PointColumns;

const FLAG_EXTENSIONS = 1;
const FLAG_SENSORS = 2;
const FLAG_POWER = 4;
const FLAG_ANCHOR = 8;
const FLAG_NOT_ANCHOR = 16;
/** Sensor keys the point's record holds, with or without a value (as the reader gives them). */
const FLAG_READING = [32, 64, 128] as const;

const SENSORS = 'gpxtpx:TrackPointExtension';
const POWER = 'gpxpx:PowerExtension';
const WATTS = 'gpxpx:PowerInWatts';
/** The sensor readings in the order the columns give them back. */
const READINGS = [
    ['gpxtpx:atemp', 'atemp'],
    ['gpxtpx:hr', 'hr'],
    ['gpxtpx:cad', 'cad'],
] as const;

const isValue = (value: unknown): value is number => typeof value === 'number' && !Number.isNaN(value);

// The checks below run for every point of a long track: they walk keys with for…in, which makes no list of
// them (plain data and the model's points have no enumerable inherited keys).
function hasOnly(record: object, keys: readonly string[]): boolean {
    for (const key in record) if (!keys.includes(key)) return false;
    return true;
}

/** Keys in the order given, each at most once, none other. */
function inOrder(record: object, keys: readonly string[]): boolean {
    let at = -1;
    for (const key in record) {
        const place = keys.indexOf(key);
        if (place <= at) return false;
        at = place;
    }
    return true;
}

const POINT_KEYS = ['attributes', 'ele', 'time', 'extensions', '_data'];
const DATA_KEYS = ['index', 'anchor', 'zoom'];
const POSITION_KEYS = ['lat', 'lon'];
const EXTENSION_KEYS = [SENSORS, POWER];
const READING_KEYS = READINGS.map(([key]) => key);
const POWER_KEYS = [WATTS];

/** Whether the columns give the point back exactly. */
function fitsColumns(point: TrackPointType): boolean {
    if (!hasOnly(point, POINT_KEYS)) return false;
    const { attributes, ele, time, extensions, _data } = point;
    if (!inOrder(attributes, POSITION_KEYS) || !isValue(attributes.lat) || !isValue(attributes.lon)) return false;
    if (ele !== undefined && !isValue(ele)) return false;
    if (time !== undefined && !(time instanceof Date && isValue(time.getTime()))) return false;
    if (_data !== undefined) {
        if (!hasOnly(_data, DATA_KEYS)) return false;
        if (_data.anchor !== undefined && typeof _data.anchor !== 'boolean') return false;
        if (_data.zoom !== undefined && !isValue(_data.zoom)) return false;
    }
    if (extensions === undefined) return true;
    if (!inOrder(extensions, EXTENSION_KEYS)) return false;
    const sensors = extensions[SENSORS];
    if (sensors !== undefined) {
        if (!inOrder(sensors, READING_KEYS)) return false;
        for (let r = 0; r < READING_KEYS.length; r++) {
            const reading = sensors[READING_KEYS[r]];
            if (reading !== undefined && !isValue(reading)) return false;
        }
    }
    const power = extensions[POWER];
    if (power !== undefined && !(inOrder(power, POWER_KEYS) && isValue(power[WATTS]))) return false;
    return true;
}

/** An optional column, made at its first value: a block without, say, power stores no NaN column. */
const newColumn = (count: number): Float64Array => new Float64Array(count).fill(NaN);

/**
 * Writes a block's points one after the other, each into the columns when they give it back exactly, else
 * kept whole: a record as it is, a usual point as read straight into the columns. A block whose length is not
 * known is written with room for `capacity` points, which doubles up to `limit`, and cut to the points written.
 */
export class BlockWriter {
    /** Points written so far. */
    count = 0;
    private lat: Float64Array;
    private lon: Float64Array;
    private flags: Uint8Array;
    private readonly whole: Record<number, TrackPointType> = {};
    // The optional columns are kept in fields of their own while the points are written: looking each one up
    // on a block by its name, for every value of a long track, costs more than the rest of the encoding.
    private ele: Float64Array | undefined;
    private time: Float64Array | undefined;
    private zoom: Float64Array | undefined;
    private power: Float64Array | undefined;
    private readonly readings: (Float64Array | undefined)[] = [undefined, undefined, undefined];

    constructor(
        private capacity: number,
        private readonly limit = capacity,
    ) {
        this.lat = new Float64Array(capacity);
        this.lon = new Float64Array(capacity);
        this.flags = new Uint8Array(capacity);
    }

    /** The place of the next point, with room made for it. */
    private next(): number {
        const k = this.count++;
        if (k === this.capacity && k < this.limit) this.grow(Math.min(this.limit, 2 * k));
        return k;
    }

    private grow(capacity: number): void {
        const longer = (column: Float64Array, empty: number): Float64Array => {
            const grown = new Float64Array(capacity).fill(empty, column.length);
            grown.set(column);
            return grown;
        };
        this.lat = longer(this.lat, 0);
        this.lon = longer(this.lon, 0);
        const flags = new Uint8Array(capacity);
        flags.set(this.flags);
        this.flags = flags;
        if (this.ele) this.ele = longer(this.ele, NaN);
        if (this.time) this.time = longer(this.time, NaN);
        if (this.zoom) this.zoom = longer(this.zoom, NaN);
        if (this.power) this.power = longer(this.power, NaN);
        for (let r = 0; r < READINGS.length; r++) {
            const column = this.readings[r];
            if (column) this.readings[r] = longer(column, NaN);
        }
        this.capacity = capacity;
    }

    /** Writes a record; one the columns cannot hold is kept as `whole` gives it (by its place in the block). */
    record(point: TrackPointType, whole: (point: TrackPointType, k: number) => TrackPointType): void {
        const k = this.next();
        if (!fitsColumns(point)) {
            this.whole[k] = whole(point, k);
            return;
        }
        this.lat[k] = point.attributes.lat;
        this.lon[k] = point.attributes.lon;
        if (point.ele !== undefined) (this.ele ??= newColumn(this.capacity))[k] = point.ele;
        if (point.time !== undefined) (this.time ??= newColumn(this.capacity))[k] = point.time.getTime();
        let flags = 0;
        const data = point._data;
        if (data?.anchor !== undefined) flags |= data.anchor ? FLAG_ANCHOR : FLAG_NOT_ANCHOR;
        if (data?.zoom !== undefined) (this.zoom ??= newColumn(this.capacity))[k] = data.zoom;
        const extensions = point.extensions;
        if (extensions) {
            flags |= FLAG_EXTENSIONS;
            const sensors = extensions[SENSORS];
            if (sensors) {
                flags |= FLAG_SENSORS;
                for (let r = 0; r < READING_KEYS.length; r++) {
                    const key = READING_KEYS[r];
                    if (!(key in sensors)) continue;
                    flags |= FLAG_READING[r];
                    const reading = sensors[key];
                    if (reading !== undefined) this.reading(r, k, reading);
                }
            }
            const watts = extensions[POWER];
            if (watts) {
                flags |= FLAG_POWER;
                (this.power ??= newColumn(this.capacity))[k] = watts[WATTS]!;
            }
        }
        this.flags[k] = flags;
    }

    /** Writes a usual point as the record it stands for would be written (its values are all numbers). */
    usual(point: Readonly<UsualTrackPoint>): void {
        const k = this.next();
        this.lat[k] = point.lat;
        this.lon[k] = point.lon;
        if (point.ele !== undefined) (this.ele ??= newColumn(this.capacity))[k] = point.ele;
        if (!Number.isNaN(point.time)) (this.time ??= newColumn(this.capacity))[k] = point.time;
        if (!point.extensions) return;
        let flags = FLAG_EXTENSIONS;
        if (point.sensors) {
            // Its record holds all three readings' keys.
            flags |= FLAG_SENSORS | FLAG_READING[0] | FLAG_READING[1] | FLAG_READING[2];
            if (point.atemp !== undefined) this.reading(0, k, point.atemp);
            if (point.hr !== undefined) this.reading(1, k, point.hr);
            if (point.cad !== undefined) this.reading(2, k, point.cad);
        }
        if (point.power !== undefined) {
            flags |= FLAG_POWER;
            (this.power ??= newColumn(this.capacity))[k] = point.power;
        }
        this.flags[k] = flags;
    }

    private reading(r: number, k: number, value: number): void {
        (this.readings[r] ??= newColumn(this.capacity))[k] = value;
    }

    /** The block of the points written. */
    block(): PointColumns {
        const count = this.count;
        const cut = <T extends Float64Array | Uint8Array>(column: T): T =>
            count === this.capacity ? column : (column.slice(0, count) as T);
        const block: PointColumns = {
            count,
            lat: cut(this.lat),
            lon: cut(this.lon),
            flags: cut(this.flags),
            whole: this.whole,
        };
        if (this.ele) block.ele = cut(this.ele);
        if (this.time) block.time = cut(this.time);
        for (let r = 0; r < READINGS.length; r++) {
            const column = this.readings[r];
            if (column) block[READINGS[r][1]] = cut(column);
        }
        if (this.power) block.power = cut(this.power);
        if (this.zoom) block.zoom = cut(this.zoom);
        return block;
    }
}

/** Adds the memory of `value`'s typed columns to `buffers`, for a transfer to another thread. */
export function collectBuffers(value: object, buffers: ArrayBufferLike[]): void {
    for (const column of Object.values(value)) if (ArrayBuffer.isView(column)) buffers.push(column.buffer);
}

/** `whole` gives what is kept of a point the columns cannot hold, by its place in the block. */
export function encodeBlock(
    points: readonly TrackPointType[],
    whole: (point: TrackPointType, k: number) => TrackPointType = (point) => point,
): PointColumns {
    const writer = new BlockWriter(points.length);
    for (const point of points) writer.record(point, whole);
    return writer.block();
}

/** Marks the point at `k` of a block as a routing anchor that shows from `zoom` on. */
export function markAnchorAt(block: PointColumns, k: number, zoom: number): void {
    block.flags[k] = (block.flags[k] & ~FLAG_NOT_ANCHOR) | FLAG_ANCHOR;
    (block.zoom ??= newColumn(block.count))[k] = zoom;
}

/** The value of a column at a place; NaN (none) when the column was left out. */
const valueAt = (column: Float64Array | undefined, k: number): number => (column === undefined ? NaN : column[k]);

const noneIfNaN = (value: number): number | undefined => (Number.isNaN(value) ? undefined : value);

/** Leaves a decoded record as it is; `Object.freeze` in its place freezes each record as it is made. */
const asMade = <T>(record: T): T => record;

/** The records and readings of the point at `k`; none when it had no extensions. */
function extensionsAt(
    block: PointColumns,
    k: number,
    flags: number,
    finish: <T>(record: T) => T,
): TrackPointExtensions | undefined {
    if (!(flags & FLAG_EXTENSIONS)) return undefined;
    const extensions: TrackPointExtensions = {};
    if (flags & FLAG_SENSORS) {
        const sensors: NonNullable<TrackPointExtensions[typeof SENSORS]> = {};
        for (let r = 0; r < READINGS.length; r++) {
            if (!(flags & FLAG_READING[r])) continue;
            const [key, name] = READINGS[r];
            sensors[key] = noneIfNaN(valueAt(block[name], k));
        }
        extensions[SENSORS] = finish(sensors);
    }
    if (flags & FLAG_POWER) extensions[POWER] = finish({ [WATTS]: valueAt(block.power, k) });
    return finish(extensions);
}

/** The run-time fields of the point at `k`: its index when one is given, then its routing mark. */
function dataAt(block: PointColumns, k: number, flags: number, index?: number): TrackPointData {
    const zoom = valueAt(block.zoom, k);
    const data: TrackPointData = {};
    if (index !== undefined) data.index = index;
    if (flags & (FLAG_ANCHOR | FLAG_NOT_ANCHOR)) data.anchor = (flags & FLAG_ANCHOR) !== 0;
    if (!Number.isNaN(zoom)) data.zoom = zoom;
    return data;
}

function decodePoint(block: PointColumns, k: number): TrackPointType {
    const flags = block.flags[k];
    const point: TrackPointType = { attributes: { lat: block.lat[k], lon: block.lon[k] } };
    const ele = valueAt(block.ele, k);
    if (!Number.isNaN(ele)) point.ele = ele;
    const time = valueAt(block.time, k);
    if (!Number.isNaN(time)) point.time = new Date(time);
    const extensions = extensionsAt(block, k, flags, asMade);
    if (extensions) point.extensions = extensions;
    point._data = dataAt(block, k, flags);
    return point;
}

/** The flags that say which records and readings a point's extensions hold. */
const EXTENSION_FLAGS =
    FLAG_EXTENSIONS | FLAG_SENSORS | FLAG_POWER | FLAG_READING[0] | FLAG_READING[1] | FLAG_READING[2];

/** The reading columns of a block that it has. */
const readingColumns = (block: PointColumns): Float64Array[] =>
    [block.atemp, block.hr, block.cad, block.power].filter((column) => column !== undefined);

/** A block's table of shared records has 2^SLOT_BITS slots, well above the sets of readings most blocks have. */
const SLOT_BITS = 10;

/**
 * The frozen extension record of a block's point at a place, one for each set of equal readings: a long track's
 * readings repeat, and a record of their own for every point would be most of what the page keeps of them
 * (and of what the garbage collector copies). A slot is found by a hash of the readings and holds the last
 * record made there, which is checked against the point that made it: readings that do not repeat cost a
 * slot's write, not a growing table.
 */
function sharedExtensions(block: PointColumns): (k: number, flags: number) => TrackPointExtensions | undefined {
    const columns = readingColumns(block);
    // The place of the point whose record each slot holds; -1: none yet.
    const places = new Int32Array(1 << SLOT_BITS).fill(-1);
    const records: (TrackPointExtensions | undefined)[] = new Array(1 << SLOT_BITS);
    return (k, flags) => {
        if (!(flags & FLAG_EXTENSIONS)) return undefined;
        let hash = flags & EXTENSION_FLAGS;
        // Eighths keep temperatures apart; NaN (none) counts as 0. The check below settles what the hash mixes.
        for (let c = 0; c < columns.length; c++) hash = (Math.imul(hash, 31) + ((columns[c][k] * 8) | 0)) | 0;
        // The top bits of a multiplicative hash: every reading's bits reach them.
        const slot = Math.imul(hash, 0x9e3779b1) >>> (32 - SLOT_BITS);
        const at = places[slot];
        if (at >= 0 && sameReadings(block.flags, columns, at, k)) return records[slot];
        places[slot] = k;
        return (records[slot] = extensionsAt(block, k, flags, Object.freeze));
    };
}

/** Whether the points at `a` and `b` have the same records and readings (-0 and 0 apart, as the records keep). */
function sameReadings(flags: Uint8Array, columns: readonly Float64Array[], a: number, b: number): boolean {
    if ((flags[a] & EXTENSION_FLAGS) !== (flags[b] & EXTENSION_FLAGS)) return false;
    for (let c = 0; c < columns.length; c++) if (!Object.is(columns[c][a], columns[c][b])) return false;
    return true;
}

/** The point at `k` as a frozen track point, made straight from the columns, each value frozen as made. */
function frozenPointAt(
    block: PointColumns,
    k: number,
    index: number,
    extensions: TrackPointExtensions | undefined,
): TrackPoint {
    const flags = block.flags[k];
    const time = valueAt(block.time, k);
    const point = new TrackPoint({
        attributes: Object.freeze({ lat: block.lat[k], lon: block.lon[k] }),
        ele: noneIfNaN(valueAt(block.ele, k)),
        time: Number.isNaN(time) ? undefined : new Date(time),
        extensions,
    });
    // Its own record of run-time fields, not a spread of one: see `TrackPoint.withTime`.
    point._data = dataAt(block, k, flags, index);
    Object.freeze(point._data);
    Object.freeze(point);
    return point;
}

/**
 * The points of a block as frozen track points numbered from `first`: what building and freezing the points
 * `decodeBlock` gives makes, without the records in between (a long track has hundreds of thousands). Points
 * with equal readings share their frozen extension records.
 */
export function decodeFrozenPoints(block: PointColumns, first: number): TrackPoint[] {
    const points: TrackPoint[] = new Array(block.count);
    const extensionsOf = sharedExtensions(block);
    for (let k = 0; k < block.count; k++) {
        const whole = block.whole[k];
        if (whole === undefined) {
            points[k] = frozenPointAt(block, k, first + k, extensionsOf(k, block.flags[k]));
            continue;
        }
        const point = new TrackPoint(whole, first + k);
        freezePoint(point);
        points[k] = point;
    }
    return points;
}

/**
 * Sets the values the statistics read of a block's points into columns, from place `at`: copied column by
 * column, the readings as the statistics read them from a point, a point kept whole read from its record.
 */
export function setMeasuredValues(block: PointColumns, measured: MeasuredColumns, at: number): void {
    const end = at + block.count;
    measured.lat.set(block.lat, at);
    measured.lon.set(block.lon, at);
    if (block.ele) measured.ele.set(block.ele, at);
    else measured.ele.fill(NaN, at, end);
    if (block.time) measured.time.set(block.time, at);
    else measured.time.fill(NaN, at, end);
    for (const key of SENSOR_KEYS) measured.setReadings(key, at, block[key], block.count);
    for (const k in block.whole) measured.setPoint(at + Number(k), block.whole[k]);
}

/** The points of a stored block, in either shape. */
export function decodeBlock(block: StoredBlock | undefined): readonly TrackPointType[] {
    if (block === undefined) return [];
    if (Array.isArray(block)) return block;
    const columns = block as PointColumns;
    const points: TrackPointType[] = new Array(columns.count);
    for (let k = 0; k < columns.count; k++) points[k] = columns.whole[k] ?? decodePoint(columns, k);
    return points;
}

/** Points a writer reads once each, in order, keeping none of them. */
export interface PointsToWrite extends Iterable<TrackPointType> {
    readonly length: number;
}

/**
 * The points of a block for a writer (see `PointsToWrite`): one record filled anew from the columns for each
 * point, a point kept whole as it is. Making a record, a time and extensions for each point of a long track
 * first cost the export about a second per 100,000 points.
 */
export function pointsToWrite(block: PointColumns): PointsToWrite {
    const time = new Date(0);
    const attributes = { lat: 0, lon: 0 };
    const sensors: NonNullable<TrackPointExtensions[typeof SENSORS]> = {};
    const power: NonNullable<TrackPointExtensions[typeof POWER]> = {};
    const extensions: TrackPointExtensions = {};
    const point: TrackPointType = { attributes };
    const fill = (k: number): TrackPointType => {
        const flags = block.flags[k];
        attributes.lat = block.lat[k];
        attributes.lon = block.lon[k];
        point.ele = noneIfNaN(valueAt(block.ele, k));
        const instant = valueAt(block.time, k);
        time.setTime(instant);
        point.time = Number.isNaN(instant) ? undefined : time;
        if (!(flags & FLAG_EXTENSIONS)) {
            point.extensions = undefined;
            return point;
        }
        point.extensions = extensions;
        extensions[SENSORS] = flags & FLAG_SENSORS ? sensors : undefined;
        for (let r = 0; r < READINGS.length; r++) {
            const [key, name] = READINGS[r];
            sensors[key] = flags & FLAG_READING[r] ? noneIfNaN(valueAt(block[name], k)) : undefined;
        }
        extensions[POWER] = flags & FLAG_POWER ? power : undefined;
        power[WATTS] = valueAt(block.power, k);
        return point;
    };
    return {
        length: block.count,
        *[Symbol.iterator]() {
            for (let k = 0; k < block.count; k++) yield block.whole[k] ?? fill(k);
        },
    };
}

/** The number of points a stored block holds, in either shape. */
export function blockLength(block: StoredBlock): number {
    return Array.isArray(block) ? block.length : (block as PointColumns).count;
}

/** The columns of consecutive blocks as one block: what encoding all of their points at once gives. */
export function joinBlocks(blocks: readonly PointColumns[]): PointColumns {
    const count = blocks.reduce((sum, block) => sum + block.count, 0);
    const joined: PointColumns = {
        count,
        lat: new Float64Array(count),
        lon: new Float64Array(count),
        flags: new Uint8Array(count),
        whole: {},
    };
    const optional: OptionalColumn[] = ['ele', 'time', 'atemp', 'hr', 'cad', 'power', 'zoom'];
    let at = 0;
    for (const block of blocks) {
        joined.lat.set(block.lat, at);
        joined.lon.set(block.lon, at);
        joined.flags.set(block.flags, at);
        for (const name of optional) {
            const column = block[name];
            if (column) (joined[name] ??= new Float64Array(count).fill(NaN)).set(column, at);
        }
        for (const k in block.whole) joined.whole[at + Number(k)] = block.whole[k];
        at += block.count;
    }
    return joined;
}
