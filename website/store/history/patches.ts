import { reversalOf, type GPXFile, type Reversal, type TrackPoint } from 'gpx';

/** A place in the map of open documents: the file id, then field names and list positions. */
export type PatchPath = (string | number)[];

/**
 * One operation on the map of open documents. "replace", "add" and "remove" act on one place; the two range
 * forms keep a step as small as what it changed: "splice" replaces `remove` items of a list from `index` on
 * by `value`, "reverse" reverses `count` items from `index` on and, with `mirror`, maps every time t to
 * mirror − t (ms), which makes it its own inverse.
 */
export type DocumentPatch =
    | { op: 'replace' | 'add'; path: PatchPath; value: unknown }
    | { op: 'remove'; path: PatchPath }
    | { op: 'splice'; path: PatchPath; index: number; remove: number; value: unknown[] }
    | { op: 'reverse'; path: PatchPath; index: number; count: number; mirror?: number };

export type DocumentMap = ReadonlyMap<string, GPXFile>;

export interface Step {
    patches: DocumentPatch[];
    inversePatches: DocumentPatch[];
}

type Fields = Record<string, unknown>;

function isRecord(value: unknown): value is Fields {
    return value !== null && typeof value === 'object' && !Array.isArray(value) && !(value instanceof Date);
}

function equalValues(a: unknown, b: unknown): boolean {
    if (a === b) return true;
    if (a instanceof Date && b instanceof Date) return a.getTime() === b.getTime();
    if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((x, k) => equalValues(x, b[k]));
    if (!isRecord(a) || !isRecord(b) || Object.getPrototypeOf(a) !== Object.getPrototypeOf(b)) return false;
    const keys = Object.keys(a);
    return keys.length === Object.keys(b).length && keys.every((key) => key in b && equalValues(a[key], b[key]));
}

function timeOf(point: unknown): number | undefined {
    const time = (point as { time?: unknown }).time;
    return time instanceof Date ? time.getTime() : undefined;
}

/**
 * The mirror constant when b[from..] holds a[from..] reversed with every time t become mirror − t (undefined
 * when no point has a time), or null when it does not.
 */
function reversal(
    a: readonly unknown[],
    b: readonly unknown[],
    from: number,
    count: number,
): number | undefined | null {
    let mirror: number | undefined;
    for (let k = 0; k < count; k++) {
        const before = a[from + k];
        const after = b[from + count - 1 - k];
        if (!isRecord(before) || !isRecord(after)) return null;
        const t = timeOf(before);
        const u = timeOf(after);
        if ((t === undefined) !== (u === undefined) || (before.time !== undefined && t === undefined)) return null;
        if (t !== undefined) {
            mirror ??= t + u!;
            if (t + u! !== mirror) return null;
        }
        if (before === after) continue;
        // Every field of either but the time, without making a set of their keys for each of many points.
        for (const key of Object.keys(before)) {
            if (key !== 'time' && !equalValues(before[key], after[key])) return null;
        }
        for (const key of Object.keys(after)) {
            if (key !== 'time' && !Object.hasOwn(before, key) && !equalValues(before[key], after[key])) return null;
        }
    }
    return mirror;
}

/**
 * How a whole point list was reversed from `a` when the model made it so (`reversalOf`): known without
 * comparing its points.
 */
function knownReversal(
    a: readonly unknown[],
    b: readonly unknown[],
    from: number,
    count: number,
): Reversal | undefined {
    const known = reversalOf(b as readonly TrackPoint[]);
    return known?.of === a && from === 0 && count === a.length ? known : undefined;
}

/**
 * Where a track or segment stood when its document was built: edits never renumber these, so within one
 * change they tell which part of the old list a part of the new one came from.
 */
function origin(part: unknown): number | undefined {
    if (!isRecord(part) || !isRecord(part._data)) return undefined;
    if ('trkpt' in part) return part._data.segmentIndex as number | undefined;
    if ('trkseg' in part) return part._data.trackIndex as number | undefined;
    return undefined;
}

/** Whether the keys are all known and strictly ascending. */
function ascending(keys: (number | undefined)[]): keys is number[] {
    return keys.every((key, k) => key !== undefined && (k === 0 || key > keys[k - 1]!));
}

/** Compares two versions and records what changed: forward patches, and inverse ones to apply in order. */
class Differ {
    readonly patches: DocumentPatch[] = [];
    private readonly _inverse: DocumentPatch[][] = [];

    record(forward: DocumentPatch[], inverse: DocumentPatch[]): void {
        this.patches.push(...forward);
        this._inverse.push(inverse);
    }

    get inversePatches(): DocumentPatch[] {
        return this._inverse.reverse().flat();
    }

    value(a: unknown, b: unknown, path: PatchPath): void {
        if (a === b) return;
        if (a instanceof Date && b instanceof Date && a.getTime() === b.getTime()) return;
        if (Array.isArray(a) && Array.isArray(b)) return this.list(a, b, path);
        if (isRecord(a) && isRecord(b) && Object.getPrototypeOf(a) === Object.getPrototypeOf(b)) {
            for (const key of Object.keys(a)) {
                if (!(key in b))
                    this.record(
                        [{ op: 'remove', path: [...path, key] }],
                        [{ op: 'add', path: [...path, key], value: a[key] }],
                    );
                else this.value(a[key], b[key], [...path, key]);
            }
            for (const key of Object.keys(b)) {
                if (!(key in a))
                    this.record(
                        [{ op: 'add', path: [...path, key], value: b[key] }],
                        [{ op: 'remove', path: [...path, key] }],
                    );
            }
            return;
        }
        this.record([{ op: 'replace', path, value: b }], [{ op: 'replace', path, value: a }]);
    }

    private list(a: readonly unknown[], b: readonly unknown[], path: PatchPath): void {
        let start = 0;
        while (start < a.length && start < b.length && a[start] === b[start]) start++;
        let tail = 0;
        while (tail < a.length - start && tail < b.length - start && a[a.length - 1 - tail] === b[b.length - 1 - tail])
            tail++;
        const before = a.length - start - tail;
        const after = b.length - start - tail;
        if (before === 0 && after === 0) return;
        if (before === after) {
            const known = before > 1 ? knownReversal(a, b, start, before) : undefined;
            const mirror = known ? known.mirror : before > 1 ? reversal(a, b, start, before) : null;
            if (mirror !== null) {
                const patch: DocumentPatch = { op: 'reverse', path, index: start, count: before, mirror };
                if (mirror === undefined) delete patch.mirror;
                return this.record([patch], [patch]);
            }
            if (before > 1 && this.reversedParts(a, b, start, before, path)) return;
            for (let k = start; k < start + before; k++) this.value(a[k], b[k], [...path, k]);
            return;
        }
        if (this.removedParts(a, b, start, before, after, path)) return;
        if (this.keptRun(a, b, start, before, after, path)) return;
        if (this.keptRun(b, a, start, after, before, path, true)) return;
        this.record(
            [{ op: 'splice', path, index: start, remove: before, value: b.slice(start, start + after) }],
            [{ op: 'splice', path, index: start, remove: after, value: a.slice(start, start + before) }],
        );
    }

    /** Tracks or segments in reverse order (a reversed file or track), each then compared with its origin. */
    private reversedParts(a: readonly unknown[], b: readonly unknown[], start: number, count: number, path: PatchPath) {
        for (let k = 0; k < count; k++) {
            const key = origin(a[start + k]);
            if (key === undefined || key !== origin(b[start + count - 1 - k])) return false;
        }
        const patch: DocumentPatch = { op: 'reverse', path, index: start, count };
        this.record([patch], [patch]);
        for (let k = 0; k < count; k++) {
            this.value(a[start + count - 1 - k], b[start + k], [...path, start + k]);
        }
        return true;
    }

    /** Some tracks or segments removed, the others kept in order (a crop, a clean), each then compared. */
    private removedParts(
        a: readonly unknown[],
        b: readonly unknown[],
        start: number,
        before: number,
        after: number,
        path: PatchPath,
    ): boolean {
        const old = a.slice(start, start + before).map(origin);
        const kept = b.slice(start, start + after).map(origin);
        if (after >= before || !ascending(old) || !ascending(kept)) return false;
        const positions = new Map(old.map((key, k) => [key, start + k]));
        if (!kept.every((key) => positions.has(key))) return false;
        const keptKeys = new Set(kept);
        for (let k = before - 1; k >= 0; k--) {
            if (keptKeys.has(old[k])) continue;
            const at = [...path, start + k];
            this.record([{ op: 'remove', path: at }], [{ op: 'add', path: at, value: a[start + k] }]);
        }
        kept.forEach((key, k) => this.value(a[positions.get(key)!], b[start + k], [...path, start + k]));
        return true;
    }

    /**
     * When the longer middle holds the shorter one as one run (a crop, a cut at both ends), only the ends
     * are recorded: removed from the longer list, or put back into it.
     */
    private keptRun(
        long: readonly unknown[],
        short: readonly unknown[],
        start: number,
        longCount: number,
        shortCount: number,
        path: PatchPath,
        growing = false,
    ): boolean {
        if (shortCount === 0 || shortCount >= longCount) return false;
        const at = long.indexOf(short[start], start);
        if (at < 0 || at + shortCount > start + longCount) return false;
        for (let k = 1; k < shortCount; k++) if (long[at + k] !== short[start + k]) return false;
        const end = start + longCount;
        // The tail goes first, while the head still gives it its place in the long list.
        const cut: DocumentPatch[] = [
            { op: 'splice', path, index: at + shortCount, remove: end - at - shortCount, value: [] },
            { op: 'splice', path, index: start, remove: at - start, value: [] },
        ];
        const restore: DocumentPatch[] = [
            { op: 'splice', path, index: start, remove: 0, value: long.slice(start, at) },
            { op: 'splice', path, index: at + shortCount, remove: 0, value: long.slice(at + shortCount, end) },
        ];
        if (growing) this.record(restore, cut);
        else this.record(cut, restore);
        return true;
    }
}

/** The patches that turn one map of documents into the other, and back. */
export function diffDocuments(previous: DocumentMap, next: DocumentMap): Step {
    const differ = new Differ();
    for (const [id, file] of previous) {
        if (!next.has(id)) differ.record([{ op: 'remove', path: [id] }], [{ op: 'add', path: [id], value: file }]);
    }
    for (const [id, file] of next) {
        const before = previous.get(id);
        if (before === undefined)
            differ.record([{ op: 'add', path: [id], value: file }], [{ op: 'remove', path: [id] }]);
        else differ.value(before, file, [id]);
    }
    return { patches: differ.patches, inversePatches: differ.inversePatches };
}

type Container = Map<unknown, unknown> | unknown[] | Fields;

function read(container: Container, key: string | number): unknown {
    return container instanceof Map ? container.get(key) : (container as Fields)[key as string];
}

function mirrored(point: unknown, mirror: number | undefined): unknown {
    const time = timeOf(point);
    if (mirror === undefined || time === undefined) return point;
    const copy = Object.assign(Object.create(Object.getPrototypeOf(point)), point);
    copy.time = new Date(mirror - time);
    return copy;
}

/**
 * Applies patches along copies of the containers on their paths (each copied once, whatever it held stays
 * shared), so replaying a range of a long list costs the list, not a working copy of every item in it.
 */
class Patcher {
    private readonly _own = new Set<unknown>();
    readonly root: Map<string, unknown>;

    constructor(documents: DocumentMap) {
        this.root = new Map(documents);
        this._own.add(this.root);
    }

    private owned<T>(value: T): T {
        if (this._own.has(value)) return value;
        let copy: unknown;
        if (Array.isArray(value)) copy = [...value];
        else if (value instanceof Map) copy = new Map(value);
        else copy = Object.assign(Object.create(Object.getPrototypeOf(value)), value);
        this._own.add(copy);
        return copy as T;
    }

    private write(container: Container, key: string | number, value: unknown): void {
        if (container instanceof Map) container.set(key, value);
        else (container as Fields)[key as string] = value;
    }

    private writeList(container: Container, key: string | number, list: unknown[]): void {
        this._own.add(list);
        this.write(container, key, list);
    }

    apply(patch: DocumentPatch): void {
        let container: Container = this.root;
        for (const key of patch.path.slice(0, -1)) {
            const child: Container = this.owned(read(container, key) as Container);
            this.write(container, key, child);
            container = child;
        }
        const key = patch.path[patch.path.length - 1];
        switch (patch.op) {
            case 'replace':
                return this.write(container, key, patch.value);
            case 'add':
                if (Array.isArray(container)) container.splice(key as number, 0, patch.value);
                else this.write(container, key, patch.value);
                return;
            case 'remove':
                if (container instanceof Map) container.delete(key);
                else if (Array.isArray(container)) container.splice(key as number, 1);
                else delete (container as Fields)[key as string];
                return;
            case 'splice': {
                const list = read(container, key) as unknown[];
                const { index, remove, value } = patch;
                return this.writeList(container, key, [
                    ...list.slice(0, index),
                    ...value,
                    ...list.slice(index + remove),
                ]);
            }
            case 'reverse': {
                const list = read(container, key) as unknown[];
                const { index, count, mirror } = patch;
                const middle = list
                    .slice(index, index + count)
                    .reverse()
                    .map((point) => mirrored(point, mirror));
                return this.writeList(container, key, [
                    ...list.slice(0, index),
                    ...middle,
                    ...list.slice(index + count),
                ]);
            }
        }
    }
}

/** Applies patches in order; the changed documents may come out as plain records where stored values went in. */
export function applyDocumentPatches(documents: DocumentMap, patches: readonly DocumentPatch[]): DocumentMap {
    const patcher = new Patcher(documents);
    for (const patch of patches) patcher.apply(patch);
    return patcher.root as Map<string, GPXFile>;
}
