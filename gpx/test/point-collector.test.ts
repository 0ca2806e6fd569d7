import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { generateTrack } from '../bench/generated-track';
import { readGPX, readGPXCollected } from '../src/parse';
import { pointRecords, usualRecord, type TrackPointCollector } from '../src/point-collector';
import type { GPXFileType, TrackPointType } from '../src/types';
import { realGPXDir } from './fixtures';
import { shape } from './outcome';

const gpx = (body: string) =>
    '<?xml version="1.0" encoding="UTF-8"?>\n<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="test">\n' +
    `${body}</gpx>`;

/** Collects records as `readGPX` makes them, noting how each point came: straight from the text or read in full. */
function notingCollector(): TrackPointCollector<TrackPointType[]> & { ways: string[] } {
    const ways: string[] = [];
    return {
        ways,
        segment: () => [],
        usual(segment, point) {
            ways.push('usual');
            segment.push(usualRecord(point));
        },
        record(segment, point) {
            ways.push('record');
            segment.push(point);
        },
    };
}

/** The data with each segment's collected points put back in place. */
function placed(data: GPXFileType, segments: TrackPointType[][]): GPXFileType {
    const lists = [...segments];
    for (const track of data.trk ?? []) {
        for (const segment of track.trkseg ?? []) {
            const points = lists.shift()!;
            if (segment.trkpt === undefined) expect(points).toEqual([]);
            else {
                expect(segment.trkpt).toEqual([]);
                segment.trkpt = points;
            }
        }
    }
    expect(lists).toEqual([]);
    return data;
}

const usual = (i: number) => `<trkpt lat="${i}" lon="2"><ele>${i}</ele><time>2024-05-01T08:00:0${i}Z</time></trkpt>`;

describe('reading with a collector of track points', () => {
    it.each([
        [
            'segments of several tracks, an empty track among them',
            gpx(
                `<trk><trkseg>${usual(1)}</trkseg><trkseg/></trk><trk/><trk><trkseg>${usual(2)}${usual(3)}</trkseg></trk>`,
            ),
        ],
        [
            'usual points around one read in full',
            gpx(`<trk><trkseg>${usual(1)}<trkpt lat="3" lon="4"><name>x</name></trkpt>${usual(2)}</trkseg></trk>`),
        ],
        // The scanner gives the text up at the processing instruction, after it took the first points: the lenient reader
        // reads it all again.
        [
            'a text read again after some points were taken',
            gpx(`<trk><trkseg>${usual(1)}${usual(2)}</trkseg><?note a?></trk>`),
        ],
        [
            'a point without a usable position',
            gpx(`<trk><trkseg>${usual(1)}<trkpt lat="91.5" lon="2"/></trkseg></trk>`),
        ],
        // The points of a second root are read and dropped with it.
        [
            'a second root',
            gpx(`<trk><trkseg>${usual(1)}</trkseg></trk>`) + gpx(`<trk><trkseg>${usual(2)}</trkseg></trk>`),
        ],
        ['a recording that stopped', gpx(`<trk><trkseg>${usual(1)}${usual(2)}`).replace(/<\/gpx>\s*$/, '')],
    ])('gives what readGPX gives: %s', (_, text) => {
        const { data, segments } = readGPXCollected(text, pointRecords);
        expect(shape(placed(data, segments))).toBe(shape(readGPX(text)));
    });

    it('hands usual points over as values and the others as records, in order', () => {
        const collector = notingCollector();
        const text = gpx(
            `<trk><trkseg>${usual(1)}<trkpt lat="3" lon="4"><name>x</name></trkpt>${usual(2)}</trkseg></trk>`,
        );
        const { segments } = readGPXCollected(text, collector);
        expect(collector.ways).toEqual(['usual', 'record', 'usual']);
        expect(segments[0].map((point) => point.attributes.lat)).toEqual([1, 3, 2]);
    });

    it('drops what a reading that starts again had collected', () => {
        const collector = notingCollector();
        const text = gpx(`<trk><trkseg>${usual(1)}${usual(2)}</trkseg><?note a?></trk>`);
        const { segments } = readGPXCollected(text, collector);
        expect(collector.ways).toEqual(['usual', 'usual', 'record', 'record']);
        expect(segments.map((points) => points.length)).toEqual([2]);
    });

    it('gives what readGPX gives for every real file and the generated track', () => {
        const texts = readdirSync(realGPXDir)
            .filter((name) => name.endsWith('.gpx'))
            .map((name) => readFileSync(join(realGPXDir, name), 'utf8'));
        for (const text of [...texts, generateTrack(2_000)]) {
            const collector = notingCollector();
            const { data, segments } = readGPXCollected(text, collector);
            expect(shape(placed(data, segments))).toBe(shape(readGPX(text)));
        }
    }, 60_000);
});
