// Reads and writes big GPX files away from the page's thread.
import { doGPXWork, type GPXWork } from './gpx-work';

self.onmessage = (event: MessageEvent<{ id: number; work: GPXWork }>) => {
    const { id, work } = event.data;
    self.postMessage({ id, result: doGPXWork(work) });
};
