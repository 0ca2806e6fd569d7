import {
    GPXFile,
    ListFileItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    type ListItem,
} from 'gpx';
import { describe, expect, it } from 'vitest';
import { canExtract } from '../extract/rules';
import { canMergeContents, canMergeTraces } from './rules';

/** A file of tracks given by their segment counts; every segment holds two points. */
function fileOf(segmentsPerTrack: number[]): GPXFile {
    return new GPXFile({
        attributes: {},
        metadata: {},
        trk: segmentsPerTrack.map((count) => ({
            trkseg: Array.from({ length: count }, () => ({
                trkpt: [{ attributes: { lat: 45, lon: 6 } }, { attributes: { lat: 45.01, lon: 6 } }],
            })),
        })),
        wpt: [{ attributes: { lat: 45, lon: 6 } }],
    });
}

// "one": one track of one segment; "tracks": two tracks of one segment; "segments": one track of three.
const documents = new Map([
    ['one', fileOf([1])],
    ['tracks', fileOf([1, 1])],
    ['segments', fileOf([3])],
]);
const lookup = (id: string) => documents.get(id);

const file = (id: string) => new ListFileItem(id);
const track = (id: string, t: number) => new ListTrackItem(id, t);
const segment = (id: string, t: number, s: number) => new ListTrackSegmentItem(id, t, s);

describe('tool selection rules', () => {
    const cases: [string, ListItem[], { traces: boolean; contents: boolean; extract: boolean }][] = [
        ['nothing', [], { traces: false, contents: false, extract: false }],
        ['a file with one segment', [file('one')], { traces: false, contents: false, extract: false }],
        ['a file with two tracks', [file('tracks')], { traces: true, contents: false, extract: true }],
        ['a file whose track has three segments', [file('segments')], { traces: true, contents: false, extract: true }],
        ['a track with one segment', [track('tracks', 0)], { traces: false, contents: false, extract: false }],
        ['a track with three segments', [track('segments', 0)], { traces: true, contents: false, extract: true }],
        [
            'a track index that does not exist',
            [track('segments', 4)],
            { traces: false, contents: false, extract: false },
        ],
        ['a file that is not open', [file('gone')], { traces: false, contents: false, extract: false }],
        ['one segment', [segment('segments', 0, 1)], { traces: false, contents: false, extract: false }],
        [
            'two segments',
            [segment('segments', 0, 0), segment('segments', 0, 2)],
            { traces: true, contents: false, extract: false },
        ],
        ['two files', [file('one'), file('tracks')], { traces: true, contents: true, extract: false }],
        ['two multi-trace files', [file('tracks'), file('segments')], { traces: true, contents: true, extract: true }],
        [
            'a track and a segment',
            [track('tracks', 1), segment('segments', 0, 0)],
            { traces: true, contents: true, extract: false },
        ],
        [
            'a multi-trace file and a waypoint',
            [file('segments'), new ListWaypointItem('one', 0)],
            { traces: true, contents: true, extract: false },
        ],
        [
            'the waypoint group and a waypoint',
            [new ListWaypointsItem('one'), new ListWaypointItem('tracks', 0)],
            { traces: true, contents: false, extract: false },
        ],
    ];

    it.each(cases)('%s', (_name, items, expected) => {
        expect({
            traces: canMergeTraces(items, lookup),
            contents: canMergeContents(items),
            extract: canExtract(items, lookup),
        }).toEqual(expected);
    });
});
