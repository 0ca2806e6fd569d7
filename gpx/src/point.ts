import { immerable } from 'immer';
import { deepCopy } from './copy';
import { PointBase } from './point-base';
import { cadenceOf, heartRateOf, powerOf, tagsOf, temperatureOf } from './readings';
import type { ExcludeKey, TrackPointData, TrackPointExtension, TrackPointExtensions, TrackPointType } from './types';

/** A point of a track segment, with its sensor readings. */
export class TrackPoint extends PointBase<TrackPointData> {
    static [immerable] = true;

    extensions?: TrackPointExtensions;

    constructor(point: TrackPointType, index?: number) {
        super(point, index);
        this.extensions = point.extensions;
    }

    /**
     * A routing anchor: a point the route was drawn through, which the routing tool shows as a handle from
     * zoom `anchorZoom` on.
     */
    get anchor(): boolean {
        return this._data.anchor === true;
    }

    set anchor(anchor: boolean) {
        this._data.anchor = anchor;
    }

    /** The lowest map zoom at which the anchor's handle shows. */
    get anchorZoom(): number | undefined {
        return this._data.zoom;
    }

    set anchorZoom(zoom: number | undefined) {
        this._data.zoom = zoom;
    }

    /** Air temperature in °C (see `temperatureOf`). */
    getTemperature(): number | undefined {
        return temperatureOf(this);
    }

    /** Heart rate in beats per minute. */
    getHeartRate(): number | undefined {
        return heartRateOf(this);
    }

    /** Cadence in revolutions per minute. */
    getCadence(): number | undefined {
        return cadenceOf(this);
    }

    /** Power in watts. */
    getPower(): number | undefined {
        return powerOf(this);
    }

    /** Its way tags (see `tagsOf`). */
    getExtensions(): Readonly<Record<string, string>> {
        return tagsOf(this);
    }

    setExtension(key: string, value: string): void {
        this.extensions ??= {};
        const extension = (this.extensions['gpxtpx:TrackPointExtension'] ??= {});
        (extension['gpxtpx:Extensions'] ??= {})[key] = value;
    }

    setExtensions(extensions: Record<string, string>): void {
        for (const [key, value] of Object.entries(extensions)) this.setExtension(key, value);
    }

    toTrackPointType(exclude: readonly ExcludeKey[] = []): TrackPointType {
        const point: TrackPointType = { attributes: { ...this.attributes }, ele: this.ele };
        if (this.time && !exclude.includes('time')) point.time = new Date(this.time.getTime());
        if (this.extensions) {
            // Every reading the file held is written, 0 included (a coasting cadence is a real reading).
            const held = this.extensions['gpxtpx:TrackPointExtension'];
            const sensors: TrackPointExtension = {};
            for (const key of ['atemp', 'hr', 'cad'] as const) {
                const value = held?.[`gpxtpx:${key}`];
                if (typeof value === 'number' && Number.isFinite(value) && !exclude.includes(key)) {
                    sensors[`gpxtpx:${key}`] = value;
                }
            }
            const tags = held?.['gpxtpx:Extensions'];
            if (tags && !exclude.includes('extensions')) sensors['gpxtpx:Extensions'] = { ...tags };
            const extensions: TrackPointExtensions = { 'gpxtpx:TrackPointExtension': sensors };
            const power = this.extensions['gpxpx:PowerExtension']?.['gpxpx:PowerInWatts'];
            if (typeof power === 'number' && Number.isFinite(power) && !exclude.includes('power')) {
                extensions['gpxpx:PowerExtension'] = { 'gpxpx:PowerInWatts': power };
            }
            point.extensions = extensions;
        }
        return point;
    }

    /** Its run-time fields, at another index when one is given. */
    private copiedData(index = this._data.index): TrackPointData {
        const data: TrackPointData = {};
        if (index !== undefined) data.index = index;
        if (this._data.anchor !== undefined) data.anchor = this._data.anchor;
        if (this._data.zoom !== undefined) data.zoom = this._data.zoom;
        return data;
    }

    clone(): TrackPoint {
        return new TrackPoint({
            attributes: { ...this.attributes },
            ele: this.ele,
            time: this.time ? new Date(this.time.getTime()) : undefined,
            extensions: deepCopy(this.extensions),
            _data: this.copiedData(),
        });
    }

    /**
     * A copy at another time, and with an index at that place. The copy of a frozen point shares its values,
     * which nothing can change, and is frozen too: copying and freezing every value again costs more than the
     * edit on a long track. It also shares the run-time fields of `neighbour`, a frozen point, when they are
     * the ones it needs: on a long track each record kept alive costs the collector more than making it.
     */
    withTime(time: Date | undefined, index?: number, neighbour?: TrackPoint): TrackPoint {
        if (!Object.isFrozen(this)) {
            const copy = this.clone();
            copy.time = time;
            if (index !== undefined) copy._data.index = index;
            return copy;
        }
        const copy = new TrackPoint({ attributes: this.attributes, ele: this.ele, time, extensions: this.extensions });
        const shared = neighbour?._data;
        if (
            shared !== undefined &&
            Object.isFrozen(shared) &&
            shared.index === (index ?? this._data.index) &&
            shared.anchor === this._data.anchor &&
            shared.zoom === this._data.zoom
        ) {
            copy._data = shared;
        } else {
            // Its own fields, not a spread of them: V8 gives each frozen spread of a fresh record its own shape,
            // and the next copy's reads of so many shapes are many times slower.
            copy._data = Object.freeze(this.copiedData(index));
        }
        Object.freeze(copy);
        return copy;
    }
}
