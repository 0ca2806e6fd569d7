// Reads and writes big GPX files away from the page's thread. Track points cross between the threads
// packed as columns whose memory is moved, not copied point by point.
import { answerGPXWork, type GPXWork } from './gpx-work';

self.onmessage = (event: MessageEvent<{ id: number; work: GPXWork }>) => {
    const { id, work } = event.data;
    answerGPXWork(work, (message, transfer) =>
        self.postMessage({ id, ...message }, { transfer: transfer as ArrayBuffer[] }),
    );
};
