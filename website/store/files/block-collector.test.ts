import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
    GPXFile,
    gpxSettings,
    pointToSegmentDistance,
    ramerDouglasPeucker,
    readGPX,
    readGPXCollected,
    TrackPoint,
    TrackSegmentStatistics,
    type GPXFileType,
    type TrackPointType,
} from 'gpx';
import { describe, expect, it } from 'vitest';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { answerGPXWork, type GPXWorkMessage } from '../loading/gpx-work';
import { decodeGPXBytes } from '../loading/decode';
import { computeAnchorZoom, markAnchors, updateAnchorPoints } from './anchors';
import { type MeasuredSegment } from './measured-segments';
import { type PackedDocument } from './packed-document';
import { encodeBlock, type PointColumns } from './point-block';
import { BLOCK_POINTS } from './stored-file';

/** The routing anchors as a 1 m simplification of the records marks them, one point at a time. */
function markedAsRecords(points: readonly TrackPointType[]): void {
    for (const { point, distance } of ramerDouglasPeucker(points, 1, pointToSegmentDistance)) {
        const data = (point._data ??= {});
        data.anchor = true;
        data.zoom = computeAnchorZoom(point.attributes.lat, distance);
    }
}

/**
 * A document packed from the reader's records: each track segment's points marked, then encoded in blocks,
 * a point kept whole as the document builds it; routes as the document builds them. The points measured are
 * the records.
 */
function packedFromRecords(text: string): { document: PackedDocument; points: TrackPointType[][] } {
    const data = readGPX(text);
    const tracks = data.trk ?? [];
    const file = new GPXFile({
        ...data,
        trk: tracks.map((track) => ({
            ...track,
            trkseg: (track.trkseg ?? []).map((segment) => ({ ...segment, trkpt: [] })),
        })),
    });
    updateAnchorPoints(file);
    const segments: PointColumns[][] = [];
    const points: TrackPointType[][] = [];
    file.forEachSegment((segment, t, s) => {
        const read = tracks[t]?.trkseg?.[s];
        const list = read ? (read.trkpt ?? []) : segment.trkpt;
        if (read) markedAsRecords(list);
        const blocks: PointColumns[] = [];
        for (let from = 0; from < list.length; from += BLOCK_POINTS) {
            const whole = (point: TrackPointType, k: number) => (read ? new TrackPoint(point, from + k) : point);
            blocks.push(encodeBlock(list.slice(from, from + BLOCK_POINTS), whole));
        }
        segments.push(blocks);
        points.push(list);
    });
    const record = {
        ...file,
        trk: file.trk.map((track) => ({
            ...track,
            trkseg: track.trkseg.map((segment) => ({ _data: segment._data, trkpt: [] })),
        })),
    };
    return { document: { record: record as GPXFileType, segments }, points };
}

/** The columns of a block, by name. */
const columnsOf = (block: PointColumns) =>
    Object.entries(block).filter((entry): entry is [string, Float64Array | Uint8Array] => ArrayBuffer.isView(entry[1]));

/** The bytes of each column, and of its whole memory: what is stored and moved. */
const bytesOf = (block: PointColumns) =>
    columnsOf(block).map(([name, column]) => [
        name,
        column.buffer.byteLength,
        Buffer.from(column.buffer).toString('hex'),
    ]);

/** What the worker posts for a text, each message as it reaches the page, and its document as it was sent. */
function posted(text: string): {
    sent: PackedDocument;
    bytes: unknown;
    document: PackedDocument;
    statistics?: MeasuredSegment[];
} {
    const messages: GPXWorkMessage[] = [];
    let sent: PackedDocument | undefined;
    let bytes: unknown;
    const work = {
        kind: 'read' as const,
        bytes: new TextEncoder().encode(text),
        settings: { ...gpxSettings() },
        measuring: [],
    };
    answerGPXWork(work, (message, transfer) => {
        if ('result' in message && message.result.ok && 'document' in message.result) {
            sent = message.result.document;
            bytes = sent.segments.map((blocks) => blocks.map(bytesOf));
        }
        messages.push(structuredClone(message, { transfer: transfer as ArrayBuffer[] }));
    });
    expect(messages).toHaveLength(2);
    const [first, second] = messages;
    if (!('result' in first) || !first.result.ok || !('document' in first.result)) throw new Error('no document');
    if (!('statistics' in second)) throw new Error('no statistics');
    return { sent: sent!, bytes, document: first.result.document, statistics: second.statistics };
}

/** A point's lines in the generated track (its header has 9 lines, each point 5). */
const pointLine = (i: number, line: number) => 9 + 5 * i + line;

/**
 * A generated ride over three blocks with odd points here and there: usual ones with temperature, power, a
 * bare power element, -0, no time, an unreadable time, an elevation beyond any terrain or empty extensions;
 * ones read in full that the columns hold (attributes on ele, a repeated element) and ones kept whole (way
 * tags), at block edges too; then a segment of one point, an empty segment, an empty track, a route and a
 * waypoint.
 */
function oddRide(): string {
    const lines = generateTrack(2 * BLOCK_POINTS + 700)
        .replace('creator="bench">', 'xmlns:pw="http://www.garmin.com/xmlschemas/PowerExtension/v1" creator="bench">')
        .split('\n');
    lines[pointLine(3, 1)] = '<ele src="baro">401.0</ele>';
    lines[pointLine(998, 2)] += '<time>2024-05-01T09:00:00Z</time>';
    lines[pointLine(1000, 3)] =
        '<extensions><ns3:TrackPointExtension><ns3:hr>120</ns3:hr><ns3:Extensions><highway>track</highway></ns3:Extensions></ns3:TrackPointExtension></extensions>';
    for (let i = 1001; i < 1011; i++)
        lines[pointLine(i, 3)] = lines[pointLine(i, 3)].replace(
            '<ns3:hr>',
            `<ns3:atemp>${i / 100}</ns3:atemp><ns3:hr>`,
        );
    for (let i = 1500; i < 1520; i++)
        lines[pointLine(i, 3)] = lines[pointLine(i, 3)].replace(
            '</extensions>',
            `<pw:PowerExtension><pw:PowerInWatts>${i % 300}</pw:PowerInWatts></pw:PowerExtension></extensions>`,
        );
    lines[pointLine(1600, 3)] = '<extensions><power>300</power></extensions>';
    lines[pointLine(1700, 3)] = '<extensions/>';
    lines[pointLine(1701, 2)] = '';
    lines[pointLine(1702, 2)] = '<time>soon</time>';
    lines[pointLine(1703, 1)] = '<ele>99999</ele>';
    lines[pointLine(1704, 1)] = '';
    lines[pointLine(1705, 3)] = lines[pointLine(1705, 3)].replace(/<ns3:cad>\d+/, '<ns3:cad>-0');
    lines[pointLine(1706, 3)] = lines[pointLine(1706, 3)].replace(/<ns3:hr>\d+/, '<ns3:hr>');
    lines[pointLine(2000, 3)] =
        '<extensions><ns3:TrackPointExtension><ns3:Extensions><surface>gravel</surface></ns3:Extensions></ns3:TrackPointExtension></extensions>';
    lines[pointLine(2699, 3)] = lines[pointLine(2000, 3)];
    lines[pointLine(999, 3)] = lines[pointLine(2000, 3)].replace('gravel', 'sand');
    const end = lines.indexOf('    </trkseg>');
    lines.splice(
        end + 1,
        0,
        '<trkseg><trkpt lat="46.1" lon="14.2"><ele>300</ele></trkpt></trkseg>',
        '<trkseg></trkseg>',
        '</trk><trk/><trk><name>after</name><trkseg><trkpt lat="46.2" lon="14.3"/><trkpt lat="46.3" lon="14.3"/></trkseg>',
    );
    lines.splice(
        lines.indexOf('</gpx>'),
        0,
        '<wpt lat="46" lon="14"><name>start</name></wpt>',
        '<rte><rtept lat="46" lon="14"/><rtept lat="46.01" lon="14.02"/><rtept lat="46.02" lon="14"/></rte>',
    );
    return lines.join('\n');
}

const cases = [
    ...readdirSync(realGPXDir)
        .filter((name) => name.endsWith('.gpx'))
        .map((name) => [name, decodeGPXBytes(readFileSync(join(realGPXDir, name)))] as const),
    ['a generated ride with sensors and odd points', oddRide()] as const,
];

describe('track points read straight into blocks', () => {
    it('the odd ride has what it is made for: points kept whole and in columns, several segments, a route', () => {
        const read: number[] = [];
        let usual = 0;
        readGPXCollected(oddRide(), {
            segment: () => undefined,
            usual: () => usual++,
            record: () => read.push(usual + read.length),
        });
        expect(read.slice(0, 5)).toEqual([3, 998, 999, 1000, 2000]);
        expect(usual).toBeGreaterThan(2 * BLOCK_POINTS);
        const { document } = packedFromRecords(oddRide());
        const [ride] = document.segments;
        expect(ride.map((block) => Object.keys(block.whole).map(Number))).toEqual([[999], [0], [0, 699]]);
        expect(Object.keys(ride[1]).filter((key) => ArrayBuffer.isView(ride[1][key as keyof PointColumns]))).toEqual([
            'lat',
            'lon',
            'flags',
            'ele',
            'time',
            'atemp',
            'hr',
            'cad',
            'power',
            'zoom',
        ]);
        expect(document.segments.map((blocks) => blocks.reduce((sum, block) => sum + block.count, 0))).toEqual([
            2 * BLOCK_POINTS + 700,
            1,
            0,
            0,
            2,
            3,
        ]);
    });

    it.each(cases)('%s: the worker posts what packing the marked records gives, byte for byte', (_name, text) => {
        const expected = packedFromRecords(text);
        const { sent, bytes, document, statistics } = posted(text);
        // As sent: the model's classes of points kept whole, and every column's bytes and memory.
        expect(bytes).toEqual(expected.document.segments.map((segments) => segments.map(bytesOf)));
        expect(sent.segments.flatMap((segments) => segments.map((block) => block.whole))).toStrictEqual(
            expected.document.segments.flatMap((segments) => segments.map((block) => block.whole)),
        );
        // As the page gets them.
        expect(document).toStrictEqual(structuredClone(expected.document));
        const measured = expected.points.map((points) => {
            const { global, local } = new TrackSegmentStatistics(points);
            return { global, columns: local.columns };
        });
        // Their map lines' weights beside them are checked with the lines.
        expect(statistics?.map(({ global, columns }) => ({ global, columns }))).toStrictEqual(
            structuredClone(measured),
        );
    });

    it.each(cases)('%s: marking the records marks what the simplification of their positions keeps', (_n, text) => {
        const segments = (data: GPXFileType) => (data.trk ?? []).flatMap((track) => track.trkseg ?? []);
        const marked = segments(readGPX(text)).map((segment) => segment.trkpt ?? []);
        const expected = segments(readGPX(text)).map((segment) => segment.trkpt ?? []);
        marked.forEach((points) => markAnchors(points));
        expected.forEach((points) => markedAsRecords(points));
        expect(marked).toStrictEqual(expected);
    });
});
