import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildGPX, GPXFile, readGPX, readGPXCollected, TrackSegmentStatistics, type TrackPoint } from 'gpx';
import { describe, expect, it, vi } from 'vitest';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { decodeGPXBytes } from '../loading/decode';
import { unfrozen } from '../test/frozen';
import { updateAnchorPoints } from './anchors';
import { encodedBlock } from './block-encodings';
import { blockCollector } from './block-collector';
import { measureSegments, measuringColumns } from './measured-segments';
import { packCollectedDocument, unpackDocument, type PackedDocument } from './packed-document';
import { packPointRuns, packPoints } from './packed-points';
import { GPXStatisticsTree } from './statistics-tree';
import { encodeBlock } from './point-block';
import { BLOCK_POINTS } from './stored-file';

/** The document of a text as the worker packs it. */
const packedRead = (text: string, buffers: ArrayBufferLike[]): PackedDocument =>
    packCollectedDocument(readGPXCollected(text, blockCollector), buffers);

/** A document as the page built it from the reader's data: the points built, then the anchors marked. */
function builtOnPage(text: string): GPXFile {
    const file = new GPXFile(readGPX(text));
    updateAnchorPoints(file);
    return file;
}

/**
 * The same document packed where it was read, moved to the page and unpacked there. Its statistics are
 * measured from the values taken out of its blocks before they moved, as the worker does, and come with the
 * points (as a read on the page gives them), after them (as the worker posts them, while the page unpacks), or
 * not at all.
 */
async function movedToPage(text: string, statistics: 'with' | 'after' | 'none' = 'with'): Promise<GPXFile> {
    const buffers: ArrayBufferLike[] = [];
    const packed = packedRead(text, buffers);
    const columns = measuringColumns(packed);
    const movedPacked = structuredClone(packed, { transfer: buffers as ArrayBuffer[] });
    expect(buffers.every((buffer) => buffer.byteLength === 0)).toBe(true);
    const measuredBuffers: ArrayBufferLike[] = [];
    const measured = measureSegments(columns, measuredBuffers);
    const moved = {
        packed: movedPacked,
        measured: structuredClone(measured, { transfer: measuredBuffers as ArrayBuffer[] }),
    };
    if (statistics === 'none') return unpackDocument(moved.packed, undefined);
    if (statistics === 'with') return unpackDocument(moved.packed, moved.measured);
    let unpacked = false;
    const following = new Promise<typeof measured>((resolve) =>
        setTimeout(() => {
            unpacked = true;
            resolve(moved.measured);
        }),
    );
    const document = await unpackDocument(moved.packed, following);
    expect(unpacked).toBe(true);
    return document;
}

const segmentsOf = (file: GPXFile) => file.trk.flatMap((track) => track.trkseg);

/** A long ride whose points, here and there, carry way tags (kept whole beside the columns). */
function taggedRide(): string {
    const file = new GPXFile(readGPX(generateTrack(2 * BLOCK_POINTS + 500)));
    const points = file.trk[0].trkseg[0].trkpt;
    for (const k of [3, BLOCK_POINTS + 1, 2 * BLOCK_POINTS + 499]) points[k].setExtension('highway', 'track');
    return buildGPX(file);
}

/**
 * A ride over two blocks whose readings meet the rules on "no reading": zero temperatures are readings, zero
 * heart rates, cadences and powers are not, in points the columns hold and in points kept whole (way tags).
 */
function zeroReadings(): string {
    const file = new GPXFile(readGPX(generateTrack(BLOCK_POINTS + 10)));
    const points = file.trk[0].trkseg[0].trkpt;
    const readings = (atemp: number, hr: number, cad: number, watts: number) => ({
        'gpxtpx:TrackPointExtension': { 'gpxtpx:atemp': atemp, 'gpxtpx:hr': hr, 'gpxtpx:cad': cad },
        'gpxpx:PowerExtension': { 'gpxpx:PowerInWatts': watts },
    });
    points[1].extensions = readings(0, 0, 0, 0);
    points[2].extensions = readings(12.5, 140, 90, 250);
    points[3].extensions = readings(0, 0, 0, 0);
    points[3].setExtension('surface', 'gravel');
    points[BLOCK_POINTS + 2].extensions = readings(0, 0, 85, 0);
    points[BLOCK_POINTS + 2].setExtension('highway', 'path');
    delete points[4].ele;
    delete points[4].extensions;
    return buildGPX(file);
}

const cases = [
    ...readdirSync(realGPXDir)
        .filter((name) => name.endsWith('.gpx'))
        .map((name) => [name, decodeGPXBytes(readFileSync(join(realGPXDir, name)))] as const),
    ['a ride with zero readings, in columns and in points kept whole', zeroReadings()] as const,
    ['a generated ride over several blocks, with way tags', taggedRide()] as const,
];

describe('documents read off the page', () => {
    it.each(cases)('%s: the page gets the document it built itself, points frozen', async (_name, text) => {
        const expected = builtOnPage(text);
        const moved = await movedToPage(text);
        expect(buildGPX(moved)).toBe(buildGPX(expected));
        expect(segmentsOf(moved).map((segment) => segment._data)).toEqual(
            segmentsOf(expected).map((segment) => segment._data),
        );
        const points = (file: GPXFile) => segmentsOf(file).map((segment) => segment.trkpt);
        expect(points(moved)).toStrictEqual(points(expected));
        expect(
            points(moved)
                .flat()
                .flatMap((point) => unfrozen(point))
                .slice(0, 5),
        ).toEqual([]);
    });

    it.each(cases)(
        '%s: the blocks and the undo step reuse the columns read, equal to encoding anew',
        async (_n, text) => {
            const expected = segmentsOf(builtOnPage(text));
            const moved = segmentsOf(await movedToPage(text));
            moved.forEach((segment, s) => {
                const own: readonly TrackPoint[] = expected[s].trkpt;
                for (let from = 0; from < segment.trkpt.length; from += BLOCK_POINTS) {
                    const block = segment.trkpt.slice(from, from + BLOCK_POINTS);
                    // The very block that came from the reader, not one encoded again.
                    expect(encodedBlock(block)).toBeDefined();
                    expect(encodedBlock(block)).toEqual(encodeBlock(own.slice(from, from + BLOCK_POINTS)));
                    // The undo step holds that block itself, not a copy joined with the others.
                    expect(packPointRuns(segment.trkpt).packedRuns[from / BLOCK_POINTS]).toBe(encodedBlock(block));
                }
                expect(packPoints(segment.trkpt)).toEqual(packPoints(own));
                expect(packPoints(segment.trkpt).packedPoints).toEqual(encodeBlock(own));
            });
        },
    );

    const arrivals = [
        ...cases.map(([name, text]) => [name, text, 'with'] as const),
        ...[cases[0], cases.at(-1)!].map(([name, text]) => [name, text, 'after'] as const),
    ];
    it.each(arrivals)(
        '%s: the statistics come measured (%s the points), as the page would measure them',
        async (_name, text, arrival) => {
            const expected = segmentsOf(builtOnPage(text)).map((segment) => segment.getStatistics());
            const moved = await movedToPage(text, arrival);
            // Nothing is measured again on the page.
            const measured = segmentsOf(moved).map((segment) => vi.spyOn(segment, 'getStatistics'));
            const tree = new GPXStatisticsTree(moved);
            for (const spy of measured) expect(spy).not.toHaveBeenCalled();
            const shown = segmentsOf(moved).map((segment) => {
                const track = tree.statistics.get(segment._data.trackIndex!) as GPXStatisticsTree;
                return track.statistics.get(segment._data.segmentIndex!) as TrackSegmentStatistics<TrackPoint>;
            });
            shown.forEach((statistics, s) => {
                expect(statistics.local.points).toEqual(segmentsOf(moved)[s].trkpt);
                expect(statistics.global).toStrictEqual(expected[s].global);
                expect(statistics.local.columns).toStrictEqual(expected[s].local.columns);
                const half = Math.floor(statistics.global.length / 2);
                expect(statistics.sliced(1, half)).toStrictEqual(expected[s].sliced(1, half));
            });
        },
    );

    it.each(cases)(
        "%s: the statistics measured from the blocks' values are those the page measures on its own points",
        async (_name, text) => {
            const buffers: ArrayBufferLike[] = [];
            const packed = packedRead(text, buffers);
            const columns = measuringColumns(packed);
            const moved = structuredClone(packed, { transfer: buffers as ArrayBuffer[] });
            const measured = measureSegments(columns, []);
            const segments = segmentsOf(await unpackDocument(moved, undefined));
            expect(measured).toHaveLength(segments.length);
            segments.forEach((segment, s) => {
                const own = new TrackSegmentStatistics(segment.trkpt);
                const { global, columns } = measured[s];
                for (const key of Object.keys(own.global) as (keyof typeof own.global)[]) {
                    expect(global[key], `segment ${s}: ${key}`).toStrictEqual(own.global[key]);
                }
                for (const key of Object.keys(own.local.columns) as (keyof typeof columns)[]) {
                    expect(columns[key], `segment ${s}: ${key}`).toStrictEqual(own.local.columns[key]);
                }
            });
        },
    );

    it('without statistics, the page measures the segments when first asked for, as it would have', async () => {
        const text = taggedRide();
        const expected = segmentsOf(builtOnPage(text)).map((segment) => segment.getStatistics());
        const moved = await movedToPage(text, 'none');
        const tree = new GPXStatisticsTree(moved);
        const shown = tree.statistics.get(0) as GPXStatisticsTree;
        expected.forEach((statistics, s) => {
            const measured = shown.statistics.get(s) as TrackSegmentStatistics<TrackPoint>;
            expect(measured.local.points).toEqual(segmentsOf(moved)[s].trkpt);
            expect(measured.global).toStrictEqual(statistics.global);
        });
    });
});
