import type { Coordinates } from './types';

/**
 * What track points and waypoints share: a position in degrees (WGS 84), an elevation in metres, a time,
 * run-time fields (`_data`, internal: read them through the getters).
 */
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

    /** Its position in its segment or among the file's waypoints when it was built. */
    get index(): number | undefined {
        return this._data.index;
    }

    getCoordinates(): Coordinates {
        return this.attributes;
    }

    setCoordinates(coordinates: Coordinates): void {
        this.attributes = coordinates;
    }

    /** Latitude in degrees. */
    getLatitude(): number {
        return this.attributes.lat;
    }

    /** Longitude in degrees. */
    getLongitude(): number {
        return this.attributes.lon;
    }
}
