import { gpxSettings, type GPXFile } from 'gpx';
import { unpackDocument } from '../files/packed-document';
import { answerGPXWork, type GPXWorkMessage } from '../loading/gpx-work';

/** A file read as the GPX worker reads it, its answers copied across as between threads, then unpacked as the
 *  page unpacks it. */
export async function readInWorker(text: string): Promise<GPXFile> {
    const messages: GPXWorkMessage[] = [];
    const work = {
        kind: 'read' as const,
        bytes: new TextEncoder().encode(text),
        settings: gpxSettings(),
        measuring: [],
    };
    answerGPXWork(work, (message, transfer) =>
        messages.push(structuredClone(message, { transfer: transfer as ArrayBuffer[] })),
    );
    const [first, second] = messages;
    if (!('result' in first) || !first.result.ok || !('document' in first.result)) throw new Error('no document');
    if (!('statistics' in second)) throw new Error('no statistics');
    return unpackDocument(first.result.document, second.statistics);
}
