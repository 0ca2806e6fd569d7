// Reads and writes big GPX files away from the page's thread. Track points cross between the threads
// packed as columns whose memory is moved, not copied point by point.
import { packPointLists, unpackPointLists } from '../files/packed-points';
import { doGPXWork, type GPXWork, type GPXWorkResult } from './gpx-work';

self.onmessage = (event: MessageEvent<{ id: number; work: GPXWork }>) => {
    const { id, work } = event.data;
    if (work.kind === 'write') work.data = unpackPointLists(work.data) as typeof work.data;
    const result = doGPXWork(work);
    const buffers: ArrayBufferLike[] = [];
    const sent: GPXWorkResult =
        result.ok && 'data' in result ? { ...result, data: packPointLists(result.data, buffers) } : result;
    self.postMessage({ id, result: sent }, { transfer: buffers as ArrayBuffer[] });
};
