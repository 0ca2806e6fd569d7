import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import {
    buildGPX,
    GPXFile,
    readGPX,
    reversalOf,
    TrackSegment,
    TrackSegmentStatistics,
    type ExcludeKey,
    type TrackPoint,
} from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { updateAnchorPoints } from '../files/anchors';
import { answerGPXWork, type GPXWork } from './gpx-work';

/** A worker in the same thread: messages cross by structured copy, with their transfers, as between threads. */
class ThreadWorker {
    onmessage: ((event: { data: unknown }) => void) | undefined;
    onerror: ((event: { message: string }) => void) | undefined;
    postMessage(message: { id: number; work: GPXWork }, { transfer }: { transfer: ArrayBuffer[] }): void {
        const { id, work } = structuredClone(message, { transfer });
        setTimeout(() =>
            answerGPXWork(work, (message, transfer) =>
                this.onmessage?.({
                    data: structuredClone({ id, ...message }, { transfer: transfer as ArrayBuffer[] }),
                }),
            ),
        );
    }
    terminate(): void {}
}

/** A worker that gives a read's document, then dies before its statistics follow. */
class DyingWorker extends ThreadWorker {
    override postMessage(message: { id: number; work: GPXWork }, { transfer }: { transfer: ArrayBuffer[] }): void {
        const { id, work } = structuredClone(message, { transfer });
        setTimeout(() => {
            let posted = 0;
            answerGPXWork(work, (answer, moved) => {
                if (posted++ === 0)
                    this.onmessage?.({
                        data: structuredClone({ id, ...answer }, { transfer: moved as ArrayBuffer[] }),
                    });
            });
            this.onerror?.({ message: 'died' });
        });
    }
}

/** A worker the page may not run (a content policy): it takes the message, then reports an error. */
class RefusedWorker extends ThreadWorker {
    override postMessage(message: { id: number; work: GPXWork }, options: { transfer: ArrayBuffer[] }): void {
        structuredClone(message, options);
        setTimeout(() => this.onerror?.({ message: 'refused' }));
    }
}

/** The off-thread module as a fresh page loads it, with the given kind of worker. */
async function pageWith(kind: typeof ThreadWorker | undefined) {
    vi.resetModules();
    vi.stubGlobal('Worker', kind);
    return import('./off-thread');
}

afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
});

const text = generateTrack(12_000);
const bytes = () => new TextEncoder().encode(text);

function readOnPage(): string {
    const file = new GPXFile(readGPX(text));
    updateAnchorPoints(file);
    return buildGPX(file);
}

describe('big files off the page', () => {
    it('a big file is read in the worker: its bytes are moved there, the document is the one the page reads', async () => {
        const { readGPXBytes } = await pageWith(ThreadWorker);
        const sent = bytes();
        const readAgain = vi.fn(async () => bytes());
        const document = await readGPXBytes(sent, readAgain);
        expect(sent.byteLength).toBe(0);
        expect(readAgain).not.toHaveBeenCalled();
        expect(buildGPX(document)).toBe(readOnPage());
    });

    it('a long document is written in the worker and comes back as the UTF-8 bytes of the text the page writes', async () => {
        const { readGPXBytes, writeGPXText } = await pageWith(ThreadWorker);
        const hut =
            '<wpt lat="46.1" lon="14.1"><ele>1500</ele><time>2024-05-01T09:00:00Z</time><name>Koča</name></wpt>';
        const withHut = () => new TextEncoder().encode(text.replace('<trk>', `${hut}\n<trk>`));
        const document = await readGPXBytes(withHut(), async () => withHut());
        document.metadata.name = 'Vršič';
        for (const exclude of [[], ['time', 'hr'], ['cad', 'atemp', 'power', 'extensions']] as ExcludeKey[][]) {
            const written = await writeGPXText(document, exclude);
            expect(written).toBeInstanceOf(Uint8Array);
            expect(new TextDecoder().decode(written as Uint8Array)).toBe(buildGPX(document, exclude));
        }
    });

    it('the statistics measured in the worker follow the points; a worker that dies first leaves them to the page', async () => {
        const segments = (file: GPXFile) => file.trk.flatMap((track) => track.trkseg);
        const expected = segments(new GPXFile(readGPX(text))).map((segment) => segment.getStatistics().global);
        for (const [kind, measuredOnPage] of [
            [ThreadWorker, false],
            [DyingWorker, true],
        ] as const) {
            vi.spyOn(console, 'error').mockImplementation(() => {});
            const { readGPXBytes } = await pageWith(kind);
            // The statistics the page remembers are those of the module the page loaded.
            const { GPXStatisticsTree } = await import('../files/statistics-tree');
            const document = await readGPXBytes(bytes(), async () => bytes());
            const spies = segments(document).map((segment) => vi.spyOn(segment, 'getStatistics'));
            const tree = new GPXStatisticsTree(document);
            const track = tree.statistics.get(0) as InstanceType<typeof GPXStatisticsTree>;
            expected.forEach((global, s) =>
                expect((track.statistics.get(s) as TrackSegmentStatistics<TrackPoint>).global).toEqual(global),
            );
            for (const spy of spies) expect(spy.mock.calls.length > 0, kind.name).toBe(measuredOnPage);
        }
    });

    it('long point lists are measured in the worker that read a file, as the page measures them', async () => {
        const { measureInWorker, readGPXBytes } = await pageWith(ThreadWorker);
        const { measuredStatistics } = await import('../files/measured-segments');
        // A worker not started yet would start cold: the page measures.
        expect(await measureInWorker([[]])).toBeUndefined();
        const points = (await readGPXBytes(bytes(), async () => bytes())).trk[0].trkseg[0].trkpt;
        const segment = new TrackSegment();
        segment.trkpt = Object.freeze([...points]) as TrackPoint[];
        segment._reverse();
        const lists = [[...points].reverse(), points.slice(1, -1), points.slice(5000)].map((list) =>
            Object.freeze(list),
        );
        lists.push(segment.trkpt);
        // The reversed list is measured from its original's values.
        const asked = [...lists.slice(0, -1), reversalOf(segment.trkpt)!];
        // Twice, with a read between: the columns the measuring reads go to the worker and back each time.
        for (const round of [1, 2]) {
            const measured = await measureInWorker(asked);
            expect(measured, `round ${round}`).toHaveLength(lists.length);
            lists.forEach((list, k) => {
                const { global, local } = measuredStatistics(list, measured![k]);
                const own = new TrackSegmentStatistics(list);
                expect(global).toEqual(own.global);
                expect(local.columns).toEqual(own.local.columns);
                expect(local.points).toBe(list);
            });
            const again = await readGPXBytes(bytes(), async () => bytes());
            expect(buildGPX(again)).toBe(readOnPage());
        }
    });

    it('when the worker fails, the file is read again and read on the page; so is every later file', async () => {
        vi.spyOn(console, 'error').mockImplementation(() => {});
        const { readGPXBytes, writeGPXText } = await pageWith(RefusedWorker);
        const readAgain = vi.fn(async () => bytes());
        const document = await readGPXBytes(bytes(), readAgain);
        expect(readAgain).toHaveBeenCalledOnce();
        expect(buildGPX(document)).toBe(readOnPage());
        const small = readFileSync(resolve(realGPXDir, 'korita-zbevnica.gpx'));
        const later = await readGPXBytes(new Uint8Array(small), readAgain);
        expect(later.trk.length).toBeGreaterThan(0);
        expect(await writeGPXText(document)).toBe(buildGPX(document));
    });

    it('without workers, a big file is read on the page from the bytes it was given', async () => {
        const { readGPXBytes } = await pageWith(undefined);
        const readAgain = vi.fn(async () => bytes());
        expect(buildGPX(await readGPXBytes(bytes(), readAgain))).toBe(readOnPage());
        expect(readAgain).not.toHaveBeenCalled();
    });
});
