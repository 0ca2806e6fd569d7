// Draws slope tiles off the page's main thread.
import { renderSlopeTile } from './slope-tile';

export type SlopeWorkerRequest = { id: number; z: number; x: number; y: number } | { cancel: number };
export type SlopeWorkerReply = { id: number; png: ArrayBuffer } | { id: number; error: string };

const scope = self as unknown as {
    onmessage: ((event: MessageEvent<SlopeWorkerRequest>) => Promise<void>) | null;
    postMessage(message: SlopeWorkerReply, transfer?: Transferable[]): void;
};
const running = new Map<number, AbortController>();

scope.onmessage = async ({ data }) => {
    if ('cancel' in data) {
        running.get(data.cancel)?.abort();
        return;
    }
    const controller = new AbortController();
    running.set(data.id, controller);
    try {
        const png = await renderSlopeTile(data.z, data.x, data.y, controller.signal);
        scope.postMessage({ id: data.id, png }, [png]);
    } catch (error) {
        scope.postMessage({ id: data.id, error: error instanceof Error ? error.message : String(error) });
    } finally {
        running.delete(data.id);
    }
};
