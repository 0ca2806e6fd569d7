import type { Coordinates } from './types';

/** What track points and waypoints share: a position, an elevation, a time, run-time fields. */
export abstract class PointBase<Data extends { index?: number }> {
    attributes: Coordinates;
    ele?: number;
    time?: Date;
    _data: Data;

    constructor(point: { attributes: Coordinates; ele?: number; time?: Date; _data?: Data }, index?: number) {
        this.attributes = point.attributes;
        this.ele = point.ele;
        this.time = point.time;
        this._data = { ...point._data } as Data;
        if (index !== undefined) this._data.index = index;
    }

    getCoordinates(): Coordinates {
        return this.attributes;
    }

    setCoordinates(coordinates: Coordinates): void {
        this.attributes = coordinates;
    }

    getLatitude(): number {
        return this.attributes.lat;
    }

    getLongitude(): number {
        return this.attributes.lon;
    }
}
