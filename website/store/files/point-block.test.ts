import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseGPX, TrackPoint, type TrackPointType, type UsualTrackPoint } from 'gpx';
import { describe, expect, it } from 'vitest';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { unfrozen } from '../test/frozen';
import { usualRecord } from '../../../gpx/src/point-collector';
import { BlockWriter, decodeBlock, decodeFrozenPoints, encodeBlock, type PointColumns } from './point-block';

/** Through the database's copy: what a window reads back of a block it did not write. */
const stored = (points: readonly TrackPointType[]): readonly TrackPointType[] =>
    decodeBlock(structuredClone(encodeBlock(points)));

/** The point a stored form is built into (its place aside). */
const built = (point: TrackPointType) => new TrackPoint(point, 0);

describe('point blocks', () => {
    it.each(readdirSync(realGPXDir).filter((name) => name.endsWith('.gpx')))(
        'every point of %s comes back as it was',
        (name) => {
            const file = parseGPX(readFileSync(join(realGPXDir, name), 'utf8'));
            const points = file.getTrackPoints();
            expect(stored(points).map(built)).toStrictEqual(points.map(built));
        },
    );

    it('points as the reader gives them, with sensor readings, are all held in columns', () => {
        const points = parseGPX(generateTrack(1000)).getTrackPoints();
        const block = encodeBlock(points);
        expect(Object.keys(block.whole)).toEqual([]);
        // The track has no temperature, power or routing zoom: no column is stored for them.
        expect(Object.keys(block).filter((key) => ArrayBuffer.isView(block[key as keyof PointColumns]))).toEqual([
            'lat',
            'lon',
            'flags',
            'ele',
            'time',
            'hr',
            'cad',
        ]);
        expect(stored(points).map(built)).toStrictEqual(points.map(built));
    });

    const at = { lat: 46.5, lon: 6.25 };
    it.each<[string, TrackPointType, boolean]>([
        ['position only', { attributes: at }, true],
        ['elevation 0 and a time', { attributes: at, ele: 0, time: new Date(0) }, true],
        ['negative elevation', { attributes: at, ele: -12.5 }, true],
        [
            'readings of 0',
            {
                attributes: at,
                extensions: {
                    'gpxtpx:TrackPointExtension': { 'gpxtpx:atemp': 0, 'gpxtpx:hr': 0, 'gpxtpx:cad': 0 },
                    'gpxpx:PowerExtension': { 'gpxpx:PowerInWatts': 0 },
                },
            },
            true,
        ],
        ['an empty sensor record', { attributes: at, extensions: { 'gpxtpx:TrackPointExtension': {} } }, true],
        [
            'sensor keys without a value, as the reader gives them',
            {
                attributes: at,
                extensions: {
                    'gpxtpx:TrackPointExtension': {
                        'gpxtpx:atemp': undefined,
                        'gpxtpx:hr': 120,
                        'gpxtpx:cad': undefined,
                    },
                },
            },
            true,
        ],
        ['an empty extension record', { attributes: at, extensions: {} }, true],
        ['routing marks', { attributes: at, _data: { anchor: true, zoom: 13 } }, true],
        ['a point marked not an anchor', { attributes: at, _data: { anchor: false } }, true],
        [
            'way tags (text)',
            {
                attributes: at,
                extensions: {
                    'gpxtpx:TrackPointExtension': { 'gpxtpx:hr': 120, 'gpxtpx:Extensions': { surface: 'asphalt' } },
                },
            },
            false,
        ],
        [
            'readings in another order',
            { attributes: at, extensions: { 'gpxtpx:TrackPointExtension': { 'gpxtpx:cad': 80, 'gpxtpx:hr': 120 } } },
            false,
        ],
        ['an unknown extension', { attributes: at, extensions: { 'x:y': 'z' } }, false],
        ['a time that is not a date', { attributes: at, time: new Date(Number.NaN) }, false],
    ])('%s', (_name, point, inColumns) => {
        const block = encodeBlock([point, { attributes: at }]);
        expect(0 in block.whole).toBe(!inColumns);
        // Strictly: a key held without a value stays a key, an absent one stays absent.
        expect(stored([point, { attributes: at }]).map(built)).toStrictEqual([point, { attributes: at }].map(built));
        // Frozen points made straight from the columns are the decoded points built, numbered and frozen.
        const copied = structuredClone(block);
        const frozen = decodeFrozenPoints(copied, 7);
        expect(frozen).toStrictEqual(decodeBlock(copied).map((decoded, k) => new TrackPoint(decoded, 7 + k)));
        expect(frozen.flatMap((point) => unfrozen(point))).toEqual([]);
    });

    const sensors = (readings: Record<string, number | undefined>) => ({ 'gpxtpx:TrackPointExtension': readings });
    it.each<[string, TrackPointType['extensions'], TrackPointType['extensions'], boolean]>([
        [
            'the same readings',
            sensors({ 'gpxtpx:hr': 120, 'gpxtpx:cad': 80 }),
            sensors({ 'gpxtpx:hr': 120, 'gpxtpx:cad': 80 }),
            true,
        ],
        [
            'another heart rate',
            sensors({ 'gpxtpx:hr': 120, 'gpxtpx:cad': 80 }),
            sensors({ 'gpxtpx:hr': 121, 'gpxtpx:cad': 80 }),
            false,
        ],
        // Both in the same eighth of a degree.
        ['temperatures close together', sensors({ 'gpxtpx:atemp': 21.51 }), sensors({ 'gpxtpx:atemp': 21.52 }), false],
        ['a cadence of 0 and of -0', sensors({ 'gpxtpx:cad': 0 }), sensors({ 'gpxtpx:cad': -0 }), false],
        ['a key without a value and no key', sensors({ 'gpxtpx:hr': undefined }), sensors({}), false],
        ['both keys without a value', sensors({ 'gpxtpx:hr': undefined }), sensors({ 'gpxtpx:hr': undefined }), true],
        ['power and none', { 'gpxpx:PowerExtension': { 'gpxpx:PowerInWatts': 250 } }, {}, false],
        [
            'the same power',
            { 'gpxpx:PowerExtension': { 'gpxpx:PowerInWatts': 250 } },
            { 'gpxpx:PowerExtension': { 'gpxpx:PowerInWatts': 250 } },
            true,
        ],
        ['two empty records', {}, {}, true],
        ['a record and none', {}, undefined, false],
    ])('frozen points with %s', (_name, first, second, shared) => {
        const points: TrackPointType[] = [
            { attributes: at, extensions: first },
            // Routing marks and positions are the point's own, whatever its readings.
            { attributes: { lat: 1, lon: 2 }, extensions: second, _data: { anchor: true } },
        ];
        const block = structuredClone(encodeBlock(points));
        const frozen = decodeFrozenPoints(block, 3);
        expect(frozen).toStrictEqual(decodeBlock(block).map((decoded, k) => new TrackPoint(decoded, 3 + k)));
        expect(frozen[0].extensions === frozen[1].extensions).toBe(shared);
        expect(frozen.flatMap((point) => unfrozen(point))).toEqual([]);
    });

    it('frozen points of a long track share one extension record per set of readings', () => {
        const block = encodeBlock(parseGPX(generateTrack(1000)).getTrackPoints());
        const frozen = decodeFrozenPoints(block, 0);
        // The generated heart rate repeats every 45 points, its cadence every 15.
        expect(new Set(frozen.map((point) => point.extensions)).size).toBe(45);
        expect(frozen).toStrictEqual(decodeBlock(block).map((decoded, k) => new TrackPoint(decoded, k)));
    });

    it('a block of the earlier shape (a list of points) reads as it is', () => {
        const points: TrackPointType[] = [{ attributes: at, ele: 3 }];
        expect(decodeBlock(points)).toBe(points);
        expect(decodeBlock(undefined)).toEqual([]);
    });

    it('a block holds its numbers as typed arrays', () => {
        const block: PointColumns = encodeBlock([{ attributes: at, ele: 1 }]);
        expect(block.lat).toBeInstanceOf(Float64Array);
        expect(Object.keys(block.whole)).toEqual([]);
    });

    const usual = (values: Partial<UsualTrackPoint>): UsualTrackPoint => ({
        lat: 46.5,
        lon: 6.25,
        ele: undefined,
        time: Number.NaN,
        extensions: false,
        sensors: false,
        atemp: undefined,
        hr: undefined,
        cad: undefined,
        power: undefined,
        ...values,
    });
    /** Each column's bytes and its memory's size: what is stored and moved. */
    const bytesOf = (block: PointColumns) =>
        Object.entries(block)
            .filter((entry): entry is [string, Float64Array | Uint8Array] => ArrayBuffer.isView(entry[1]))
            .map(([name, column]) => [name, column.buffer.byteLength, Buffer.from(column.buffer).toString('hex')]);
    it.each<[string, UsualTrackPoint]>([
        ['position only', usual({})],
        ['elevation 0 and the time 0', usual({ ele: 0, time: 0 })],
        ['a negative elevation and a time', usual({ ele: -12.5, time: Date.UTC(2024, 4, 1) })],
        ['empty extensions', usual({ extensions: true })],
        ['sensor keys without values', usual({ extensions: true, sensors: true })],
        ['readings of 0 and -0', usual({ extensions: true, sensors: true, atemp: -0, hr: 0, cad: 0 })],
        ['a heart rate alone', usual({ extensions: true, sensors: true, hr: 120 })],
        ['power of 0 without sensors', usual({ extensions: true, power: 0 })],
        [
            'every reading',
            usual({ ele: 3, time: 5, extensions: true, sensors: true, atemp: 21.5, hr: 120, cad: 80, power: 250 }),
        ],
        ['an endless reading', usual({ extensions: true, sensors: true, cad: Infinity })],
    ])('a usual point with %s is written as the record it stands for', (_name, point) => {
        const records = [{ attributes: { lat: 1, lon: 2 } }, usualRecord(point), usualRecord(point)];
        // Between a record and a block's unwritten end, which is cut away.
        const writer = new BlockWriter(5);
        writer.record(records[0], (kept) => kept);
        writer.usual(point);
        writer.usual(point);
        expect(bytesOf(writer.block())).toEqual(bytesOf(encodeBlock(records)));
        expect(writer.block()).toStrictEqual(encodeBlock(records));
    });

    it('a block written with less room than its points grows to them, its columns as encoded at once', () => {
        const points = [usual({}), usual({ ele: 1, time: 2 }), usual({ extensions: true, sensors: true, hr: 90 })];
        const records = [...points, ...points, ...points].map((point, k) => usualRecord({ ...point, lat: k }));
        records[4] = { attributes: { lat: 4, lon: 0 }, extensions: { 'x:y': 'z' } };
        records[7]._data = { anchor: true, zoom: 3 };
        for (const [room, limit] of [
            [1, 9],
            [2, 9],
            [2, 12],
            [9, 9],
        ]) {
            const writer = new BlockWriter(room, limit);
            for (const record of records) writer.record(record, (kept) => kept);
            expect(bytesOf(writer.block())).toEqual(bytesOf(encodeBlock(records)));
            expect(writer.block()).toStrictEqual(encodeBlock(records));
        }
    });
});
