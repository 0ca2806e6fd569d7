import { liveQuery, type Subscription } from 'dexie';
import { writable, type Readable, type Subscriber, type Unsubscriber, type Writable } from 'svelte/store';
import type { Database } from '../db';
import type { Validator } from './validators';

function isObjectLike(value: unknown): boolean {
    return value === null || typeof value === 'object';
}

/**
 * A persisted setting. Its value follows the database through a live query; `set` writes and the value
 * changes when the write comes back. Comparisons and updates build on the last value asked for, so a
 * second `update` before the first write has come back does not undo the first.
 */
export class Setting<T> implements Readable<T> {
    protected _db: Database | undefined;
    protected _subscription: Subscription | undefined;
    protected readonly _key: string;
    protected readonly _value: Writable<T>;
    protected readonly _validator: Validator<T> | undefined;
    protected readonly _default: T;
    protected _current: T;
    private _loaded = false;
    /** The last value written, until the database has answered every write. */
    private _requested: { value: T } | undefined;
    private _pendingWrites = 0;
    private _writeSettled = false;

    constructor(key: string, defaultValue: T, validator?: Validator<T>) {
        this._key = key;
        this._default = defaultValue;
        this._current = defaultValue;
        this._value = writable(defaultValue);
        this._validator = validator;
    }

    get key(): string {
        return this._key;
    }

    /** True once the stored value (or its absence) has been read after connecting. */
    get loaded(): boolean {
        return this._loaded;
    }

    get connected(): boolean {
        return this._db !== undefined;
    }

    /** The value the next comparison and update build on. */
    get latest(): T {
        return this._requested ? this._requested.value : this._current;
    }

    connectToDatabase(db: Database): void {
        if (this._db) return;
        this._db = db;
        this._loaded = false;
        this._subscription = liveQuery(() => db.settings.get(this._key)).subscribe({
            next: (stored) => this._onResult(stored),
            error: (error) => console.error(`setting ${this._key}:`, error),
        });
    }

    disconnectFromDatabase(): void {
        this._subscription?.unsubscribe();
        this._subscription = undefined;
        this._db = undefined;
        this._loaded = false;
        this._requested = undefined;
        this._pendingWrites = 0;
    }

    subscribe(run: Subscriber<T>, invalidate?: () => void): Unsubscriber {
        return this._value.subscribe(run, invalidate);
    }

    set(value: T): void {
        if (!isObjectLike(value) && value === this.latest) return;
        const db = this._db;
        if (!db) {
            this._setValue(value);
            return;
        }
        const request = { value };
        this._requested = request;
        this._pendingWrites++;
        this._writeSettled = false;
        db.settings.put(value, this._key).then(
            () => this._onWriteDone(db, request, true),
            (error) => {
                console.error(`setting ${this._key} not saved:`, error);
                this._onWriteDone(db, request, false);
            },
        );
    }

    private _onWriteDone(db: Database, request: { value: T }, saved: boolean): void {
        if (this._db !== db) return;
        this._pendingWrites--;
        // A failed last write brings no answer from the database: the value stays what it was.
        if (!saved && this._requested === request) this._requested = undefined;
        if (this._pendingWrites === 0 && this._requested) this._writeSettled = true;
    }

    update(updater: (value: T) => T): void {
        this.set(updater(this.latest));
    }

    protected _onResult(stored: unknown): void {
        const first = !this._loaded;
        this._loaded = true;
        // The first answer after the last write has settled reflects that write (or its failure).
        if (this._writeSettled) {
            this._writeSettled = false;
            this._requested = undefined;
        }
        if (stored === undefined) {
            if (first) this._onFirstAbsent();
            // The key was removed: the setting has no value any more.
            else this._setValue(undefined as T);
        } else {
            this._setValue(this._validator ? this._validator(stored) : (stored as T));
        }
    }

    /** Nothing stored at the first read: the default, also after a database that held another value. */
    protected _onFirstAbsent(): void {
        if (this._current !== this._default) this._setValue(this._default);
    }

    protected _setValue(value: T): void {
        this._current = value;
        this._value.set(value);
    }
}

/** A setting without a value until the first read, which gives it its initial value when nothing is stored. */
export class SettingInitOnFirstLoad<T> extends Setting<T | undefined> {
    private readonly _initial: T;

    constructor(key: string, initial: T, validator?: Validator<T>) {
        super(key, undefined, validator);
        this._initial = initial;
    }

    /** Stores the initial value (or, without a database, makes it the value). */
    initialize(): void {
        this.set(this._initial);
    }

    protected override _onFirstAbsent(): void {
        this._setValue(this._initial);
    }
}
