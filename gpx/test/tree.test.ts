import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { GPXFile, Track, TrackPoint, TrackSegment, Waypoint, type GPXFileType, type TrackPointType } from '../src';
import { gpxSettings } from '../src/settings';

const at = (lat: number, lon: number, extra: Partial<TrackPointType> = {}): TrackPointType => ({
    attributes: { lat, lon },
    ...extra,
});
const points = (count: number, from = 0) => Array.from({ length: count }, (_, i) => at(45, 6 + (from + i) / 1000));
const pointLons = (segment: TrackSegment) => segment.trkpt.map((p) => Math.round((p.attributes.lon - 6) * 1000));

describe('construction', () => {
    it('builds an empty document with one track of one empty segment and no author', () => {
        const file = new GPXFile();
        expect(file.trk).toHaveLength(1);
        expect(file.trk[0].trkseg).toHaveLength(1);
        expect(file.getNumberOfTrackPoints()).toBe(0);
        expect(file.getStartTimestamp()).toBeUndefined();
        expect(file.metadata.author).toBeUndefined();
    });

    it('names the program as author only where the data names nobody', () => {
        const { siteName, siteUrl } = gpxSettings();
        expect(new GPXFile({ metadata: {} }).metadata.author).toEqual({
            name: siteName,
            link: { attributes: { href: siteUrl } },
        });
        const own = { name: 'Ana', link: { attributes: { href: 'https://ana.example' } } };
        expect(new GPXFile({ metadata: { author: own } }).metadata.author).toEqual(own);
    });

    it('numbers tracks, segments, points and waypoints', () => {
        const file = new GPXFile({
            wpt: [at(1, 1), at(2, 2)],
            trk: [{ trkseg: [{ trkpt: points(2) }] }, { trkseg: [{}, { trkpt: points(3) }] }],
        });
        expect(file.wpt.map((w) => w._data.index)).toEqual([0, 1]);
        expect(file.trk.map((t) => t._data.trackIndex)).toEqual([0, 1]);
        expect(file.trk[1].trkseg.map((s) => [s._data.trackIndex, s._data.segmentIndex])).toEqual([
            [1, 0],
            [1, 1],
        ]);
        expect(file.getSegment(1, 1).trkpt.map((p) => p._data.index)).toEqual([0, 1, 2]);
    });

    it('derives the common style when the data has none', () => {
        const red = new GPXFile({
            trk: [{ extensions: { 'gpx_style:line': { 'gpx_style:color': 'ff0000' } } }, {}],
        });
        expect(red.trk.map((t) => t.extensions?.['gpx_style:line']?.['gpx_style:color'])).toEqual(['ff0000', 'ff0000']);
        expect(red._data.style).toEqual({ color: 'ff0000' });
        const mixed = new GPXFile({
            trk: [
                { extensions: { 'gpx_style:line': { 'gpx_style:color': 'ff0000', 'gpx_style:width': 3 } } },
                { extensions: { 'gpx_style:line': { 'gpx_style:color': '00ff00' } } },
            ],
        });
        expect(mixed._data.style).toEqual({ width: 3 });
    });

    it('keeps a stored document as it is: one coloured track among plain ones stays alone', () => {
        const file = new GPXFile({ trk: [{}, {}] });
        file.trk[0].setStyle({ 'gpx_style:color': '00ff00' });
        const stored = structuredClone(file);
        const rebuilt = new GPXFile(stored);
        expect(rebuilt.trk.map((t) => t.extensions?.['gpx_style:line']?.['gpx_style:color'])).toEqual([
            '00ff00',
            undefined,
        ]);
        expect(rebuilt._data.style).toBeUndefined();
    });

    it('converts routes to tracks after the file tracks, shaping points standing in for route points', () => {
        const shaping = (lons: number[]) => ({
            'gpxx:RoutePointExtension': { 'gpxx:rpt': lons.map((lon) => ({ attributes: { lat: 45, lon } })) },
        });
        const route = (second: number[]) => ({
            name: 'r',
            rtept: [
                { attributes: { lat: 45, lon: 1 }, ele: 100 },
                { attributes: { lat: 45, lon: 2 }, extensions: shaping(second) },
                { attributes: { lat: 45, lon: 3 } },
            ],
        });
        const file = new GPXFile({ trk: [{}], rte: [route([2, 2.1, 2.2, 2.3]), route([2.1, 2.2, 2.3, 2.4]), {}] });
        expect(file.trk).toHaveLength(4);
        const [, starting, offset, empty] = file.trk;
        expect(starting.name).toBe('r');
        expect(starting.trkseg[0].trkpt.map((p) => p.attributes.lon)).toEqual([1, 2, 2.1, 2.2, 2.3, 3]);
        expect(starting.trkseg[0].trkpt.map((p) => p._data.index)).toEqual([0, 1, 2, 3, 4, 5]);
        expect(starting.trkseg[0].trkpt[0].ele).toBe(100);
        // Shaping points that do not start at the route point keep the route point.
        expect(offset.trkseg[0].trkpt.map((p) => p.attributes.lon)).toEqual([1, 2, 2.1, 2.2, 2.3, 2.4, 3]);
        expect(empty.trkseg).toHaveLength(0);
    });

    it('drops empty waypoint texts and links without an address', () => {
        const waypoint = new Waypoint({ attributes: { lat: 1, lon: 2 }, name: '', sym: 'Flag', link: { text: 'x' } });
        expect(waypoint.name).toBeUndefined();
        expect(waypoint.sym).toBe('Flag');
        expect(waypoint.link).toBeUndefined();
    });

    it('builds from frozen stored records', () => {
        const record: GPXFileType = Object.freeze({
            metadata: Object.freeze({}),
            trk: [
                Object.freeze({
                    extensions: Object.freeze({ 'gpx_style:line': Object.freeze({ 'gpx_style:color': 'abcdef' }) }),
                }),
            ],
            _data: Object.freeze({ id: 'gpx-1' }),
        });
        const file = new GPXFile(record);
        expect(file._data).toEqual({ id: 'gpx-1' });
        expect(file.trk[0].extensions?.['gpx_style:line']).toEqual({ 'gpx_style:color': 'abcdef' });
    });
});

describe('waypoint equality', () => {
    const base = {
        attributes: { lat: 1, lon: 2 },
        name: 'a',
        time: new Date(1000),
        link: { attributes: { href: 'h' }, text: 't' },
    };
    it.each([
        ['the same content', {}, true],
        ['another link text', { link: { attributes: { href: 'h' }, text: 'u' } }, false],
        ['another instant', { time: new Date(2000) }, false],
        ['no time', { time: undefined }, false],
        ['another elevation', { ele: 3 }, false],
    ])('%s', (_, change, equal) => {
        expect(new Waypoint(base).equals(new Waypoint({ ...base, ...change }))).toBe(equal);
    });
});

describe('edits', () => {
    const fileWith = (...counts: number[]) =>
        new GPXFile({ trk: counts.map((count) => ({ trkseg: [{ trkpt: points(count) }] })) });

    it('keeps positions of the last construction through an edit', () => {
        const file = fileWith(1, 1);
        file.replaceTracks(0, 0, []);
        expect(file.trk).toHaveLength(1);
        expect(file.trk[0]._data.trackIndex).toBe(1);
        expect(new GPXFile(file).trk[0]._data.trackIndex).toBe(0);
    });

    it('gives inserted tracks the file style without overwriting their own', () => {
        const file = new GPXFile({
            trk: [{ extensions: { 'gpx_style:line': { 'gpx_style:color': 'ff0000', 'gpx_style:width': 4 } } }],
        });
        const track = new Track({ extensions: { 'gpx_style:line': { 'gpx_style:width': 2 } } });
        file.replaceTracks(1, 0, [track]);
        expect(file.trk[1].extensions?.['gpx_style:line']).toEqual({
            'gpx_style:color': 'ff0000',
            'gpx_style:width': 2,
        });
    });

    it('crops by the position over the listed tracks', () => {
        const file = fileWith(4, 10);
        file.crop(5, 9);
        expect(file.trk).toHaveLength(1);
        expect(pointLons(file.trk[0].trkseg[0])).toEqual([1, 2, 3, 4, 5]);
    });

    it('crops segments of one track by the position over the listed segments', () => {
        const track = new Track({ trkseg: [{ trkpt: points(3) }, { trkpt: points(3, 3) }, { trkpt: points(3, 6) }] });
        track.crop(2, 3, [0, 2]);
        expect(track.trkseg.map(pointLons)).toEqual([[2], [3, 4, 5], [6]]);
    });

    it('cleans by box, removing emptied segments and tracks', () => {
        const file = new GPXFile({
            wpt: [at(45, 6.0005), at(46, 6)],
            trk: [{ trkseg: [{ trkpt: points(3) }] }, { trkseg: [{ trkpt: [at(10, 10)] }] }],
        });
        const box: [{ lat: number; lon: number }, { lat: number; lon: number }] = [
            { lat: 44, lon: 5 },
            { lat: 45, lon: 6.002 },
        ];
        file.clean(box, true, true, true);
        expect(file.trk).toHaveLength(1);
        expect(file.trk[0].trkseg[0].trkpt[0].attributes).toEqual({ lat: 10, lon: 10 });
        expect(file.wpt.map((w) => w.attributes.lat)).toEqual([46]);
        file.clean(box, false, true, false);
        expect(file.trk).toHaveLength(0);
    });

    it('writes elevations in document order and takes them off the list', () => {
        const file = new GPXFile({ wpt: [at(1, 1)], trk: [{ trkseg: [{ trkpt: points(2) }, { trkpt: points(3) }] }] });
        const elevations = [1, 2, 3, 4, 5, 6, 7];
        file.addElevation(elevations);
        expect(file.getTrackPoints().map((p) => p.ele)).toEqual([1, 2, 3, 4, 5]);
        expect(file.wpt[0].ele).toBe(6);
        expect(elevations).toEqual([7]);
        const none = [9];
        file.addElevation(none, [], undefined, []);
        expect(none).toEqual([9]);
    });

    it('hides tracks, and the file once every part is hidden', () => {
        const file = new GPXFile({ wpt: [at(1, 1)], trk: [{}, {}] });
        file.setHidden(true, [0]);
        expect(file.trk.map((t) => !!t._data.hidden)).toEqual([true, false]);
        file.setHidden(true, [1]);
        expect(file._data.hidden).toBe(false);
        file.setHiddenWaypoints(true);
        expect(file._data.hiddenWpt).toBe(true);
        expect(file._data.hidden).toBe(true);
        file.setHidden(false);
        expect([file._data.hidden, file._data.hiddenWpt, file.wpt[0]._data.hidden]).toEqual([false, false, false]);
    });

    it('sets the style on every track and in the run-time style', () => {
        const file = fileWith(1, 1);
        file.setStyle({ 'gpx_style:color': '#00ff00', 'gpx_style:opacity': 0.5 });
        expect(file._data.style).toEqual({ color: '00ff00', opacity: 0.5 });
        expect(file.trk[1].getStyle()).toEqual({ 'gpx_style:color': '#00ff00', 'gpx_style:opacity': 0.5 });
        expect(file.getStyle()).toEqual({ color: ['#00ff00'], opacity: [0.5], width: [] });
    });
});

describe('points', () => {
    it('reads sensors, treating zero as no reading but keeping it for export, and sets free extensions', () => {
        const point = new TrackPoint(
            at(1, 2, {
                extensions: {
                    'gpxtpx:TrackPointExtension': { 'gpxtpx:hr': 150, 'gpxtpx:cad': 0 },
                    'gpxpx:PowerExtension': { 'gpxpx:PowerInWatts': 250 },
                },
            }),
        );
        expect([point.getHeartRate(), point.getCadence(), point.getPower(), point.getTemperature()]).toEqual([
            150,
            undefined,
            250,
            undefined,
        ]);
        point.setExtensions({ surface: 'gravel', highway: 'track' });
        expect(point.getExtensions()).toEqual({ surface: 'gravel', highway: 'track' });
        expect(point.toTrackPointType(['hr', 'extensions']).extensions).toEqual({
            'gpxtpx:TrackPointExtension': { 'gpxtpx:cad': 0 },
            'gpxpx:PowerExtension': { 'gpxpx:PowerInWatts': 250 },
        });
    });
});

describe('copies and output forms', () => {
    it('clones deeply, keeping only the point run-time fields that travel', () => {
        const file = new GPXFile({
            metadata: { time: new Date(0) },
            wpt: [at(1, 1)],
            trk: [{ trkseg: [{ trkpt: [at(1, 1, { time: new Date(5), _data: { anchor: true, zoom: 3 } })] }] }],
            _data: { id: 'gpx-7' },
        });
        const copy = file.clone();
        const point = copy.trk[0].trkseg[0].trkpt[0];
        expect(point._data).toEqual({ index: 0, anchor: true, zoom: 3 });
        expect(point.time).not.toBe(file.trk[0].trkseg[0].trkpt[0].time);
        expect(copy.metadata.time).not.toBe(file.metadata.time);
        expect(copy._data.id).toBe('gpx-7');
        expect(file.wpt[0].clone()._data).toEqual({});
    });

    it('gives the plain form without run-time fields, honouring exclusions', () => {
        const file = new GPXFile({
            metadata: { name: 'n', time: new Date(0), keywords: 'k' },
            trk: [{ trkseg: [{ trkpt: [at(1, 1, { time: new Date(5) })] }] }],
        });
        const data = file.toGPXFileType(['time']);
        expect(Object.keys(data.metadata ?? {})).toEqual(['name', 'author']);
        expect(data.rte).toEqual([]);
        expect(data.trk?.[0].trkseg?.[0].trkpt?.[0].time).toBeUndefined();
        expect(JSON.stringify(data)).not.toContain('_data');
    });

    it('gives GeoJSON lines with the track style', () => {
        const file = new GPXFile({
            trk: [
                {
                    extensions: { 'gpx_style:line': { 'gpx_style:color': 'ff0000', 'gpx_style:width': 3 } },
                    trkseg: [{ trkpt: [at(1, 2)] }],
                },
            ],
        });
        expect(file.toGeoJSON()).toEqual({
            type: 'FeatureCollection',
            features: [
                {
                    type: 'Feature',
                    geometry: { type: 'LineString', coordinates: [[2, 1]] },
                    properties: { color: '#ff0000', width: 3 },
                },
            ],
        });
    });

    it('makes working copies with immer and leaves the original as it was', () => {
        const file = new GPXFile({ trk: [{ trkseg: [{ trkpt: points(3) }] }] });
        const next = produce(file, (draft) => {
            draft.replaceTrackPoints(0, 0, 1, 1, []);
            draft.setHidden(true);
        });
        expect(next).toBeInstanceOf(GPXFile);
        expect(next.getNumberOfTrackPoints()).toBe(2);
        expect(file.getNumberOfTrackPoints()).toBe(3);
        expect(file._data.hidden).toBeUndefined();
    });
});

describe('typed getters of the run-time fields', () => {
    const file = () =>
        new GPXFile({
            wpt: [at(1, 1), at(2, 2)],
            trk: [{ trkseg: [{ trkpt: points(2) }] }, { trkseg: [{}, { trkpt: points(3) }] }],
        });

    it('read positions, ids and what is hidden', () => {
        const f = file();
        expect(f.id).toBeUndefined();
        expect([f.hidden, f.hiddenWaypoints]).toEqual([false, false]);
        expect(f.wpt.map((w) => w.index)).toEqual([0, 1]);
        expect(f.trk.map((t) => t.trackIndex)).toEqual([0, 1]);
        expect(f.trk[1].trkseg.map((s) => [s.trackIndex, s.segmentIndex])).toEqual([
            [1, 0],
            [1, 1],
        ]);
        expect(f.trk[1].trkseg[1].trkpt.map((p) => p.index)).toEqual([0, 1, 2]);

        f.setHidden(true, [1], [1]);
        f.setHiddenWaypoints(true, [0]);
        expect(f.trk.map((t) => t.hidden)).toEqual([false, false]);
        expect(f.trk[1].trkseg.map((s) => s.hidden)).toEqual([false, true]);
        expect(f.wpt.map((w) => w.hidden)).toEqual([true, false]);
        f.setHidden(true);
        expect([f.hidden, f.hiddenWaypoints, f.trk[1].hidden]).toEqual([true, true, true]);
    });

    it('read the shared style, colour without "#"', () => {
        const f = file();
        expect(f.sharedStyle).toBeUndefined();
        f.setStyle({ 'gpx_style:color': '#00ff00', 'gpx_style:width': 5 });
        expect(f.sharedStyle).toEqual({ color: '00ff00', width: 5 });
    });

    it('write ids and anchors inside immer drafts, leaving the original as it was', () => {
        const f = file();
        const next = produce(f, (draft) => {
            draft.id = 'gpx-7';
            const point = draft.trk[1].trkseg[1].trkpt[1];
            point.anchor = true;
            point.anchorZoom = 12;
            draft.trk[1].trkseg[1].anchorsComputed = true;
        });
        expect(next.id).toBe('gpx-7');
        expect(next._data).toEqual({ id: 'gpx-7' });
        const point = next.trk[1].trkseg[1].trkpt[1];
        expect([point.anchor, point.anchorZoom, next.trk[1].trkseg[1].anchorsComputed]).toEqual([true, 12, true]);
        expect(point.clone()._data).toEqual({ index: 1, anchor: true, zoom: 12 });
        expect([f.id, f.trk[1].trkseg[1].trkpt[1].anchor, f.trk[1].trkseg[1].anchorsComputed]).toEqual([
            undefined,
            false,
            false,
        ]);
        const cleared = produce(next, (draft) => {
            draft.id = undefined;
        });
        expect(cleared.id).toBeUndefined();
        expect('id' in cleared._data).toBe(false);
    });
});

describe('range rules of the edit operations', () => {
    // Each operation runs on a list of four items labelled 0..3 and inserts items labelled x.
    interface RangeOperation {
        file(): GPXFile;
        apply(file: GPXFile, start: number, end: number, count: number): void;
        labels(file: GPXFile): string[];
    }
    const X = 99;
    const label = (lon: number) => (lon === X ? 'x' : String(lon));
    const xs = <T>(count: number, make: () => T) => Array.from({ length: count }, make);
    const operations: Record<string, RangeOperation> = {
        replaceTracks: {
            file: () => new GPXFile({ trk: ['0', '1', '2', '3'].map((name) => ({ name })) }),
            apply: (file, start, end, count) =>
                file.replaceTracks(
                    start,
                    end,
                    xs(count, () => new Track({ name: 'x' })),
                ),
            labels: (file) => file.trk.map((track) => track.name ?? ''),
        },
        replaceTrackSegments: {
            file: () => new GPXFile({ trk: [{ trkseg: [0, 1, 2, 3].map((lon) => ({ trkpt: [at(0, lon)] })) }] }),
            apply: (file, start, end, count) =>
                file.replaceTrackSegments(
                    0,
                    start,
                    end,
                    xs(count, () => new TrackSegment({ trkpt: [at(0, X)] })),
                ),
            labels: (file) => file.trk[0].trkseg.map((segment) => label(segment.trkpt[0].attributes.lon)),
        },
        replaceTrackPoints: {
            file: () => new GPXFile({ trk: [{ trkseg: [{ trkpt: [0, 1, 2, 3].map((lon) => at(0, lon)) }] }] }),
            apply: (file, start, end, count) =>
                file.replaceTrackPoints(
                    0,
                    0,
                    start,
                    end,
                    xs(count, () => new TrackPoint(at(0, X))),
                ),
            labels: (file) => file.getTrackPoints().map((point) => label(point.attributes.lon)),
        },
        replaceWaypoints: {
            file: () => new GPXFile({ wpt: [0, 1, 2, 3].map((lon) => at(0, lon)) }),
            apply: (file, start, end, count) =>
                file.replaceWaypoints(
                    start,
                    end,
                    xs(count, () => new Waypoint(at(0, X))),
                ),
            labels: (file) => file.wpt.map((waypoint) => label(waypoint.attributes.lon)),
        },
    };
    const cases: [string, number, number, number, string][] = [
        // rule, start, end, number of new items, result
        ['inclusive range', 1, 2, 1, '0x3'],
        ['insertion before the first', 0, -1, 1, 'x0123'],
        ['insertion in the middle', 2, 1, 1, '01x23'],
        ['insertion at the end', 4, 3, 1, '0123x'],
        ['start past the end appends', 9, 9, 1, '0123x'],
        ['removal of one', 2, 2, 0, '013'],
        ['end far below the start removes nothing', 3, 0, 0, '0123'],
        ['the whole list', 0, 3, 2, 'xx'],
    ];
    for (const [name, operation] of Object.entries(operations)) {
        it.each(cases)(`${name}: %s (%i..%i with %i items)`, (_, start, end, count, expected) => {
            const file = operation.file();
            operation.apply(file, start, end, count);
            expect(operation.labels(file).join('')).toBe(expected);
        });
    }
});
