import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { printDocument } from './print';

type Listener = () => void;

/** An image of the frame that loads, fails or never answers when the test says so. */
class FakeImage {
    complete = false;
    listeners: Record<string, Listener[]> = {};
    addEventListener(type: string, listener: Listener) {
        (this.listeners[type] ??= []).push(listener);
    }
    fire(type: 'load' | 'error') {
        this.complete = true;
        for (const listener of this.listeners[type] ?? []) listener();
    }
}

/** The page with just what printing from a frame touches; every step is logged in order. */
function fakePage(images: FakeImage[]) {
    const log: string[] = [];
    const frame = {
        style: {},
        dataset: {} as Record<string, string>,
        setAttribute: () => {},
        remove: () => void log.push('removed'),
        contentDocument: {
            images,
            open: () => void log.push('open'),
            write: (html: string) => void log.push(`write ${html}`),
            close: () => void log.push('close'),
        },
        contentWindow: { focus: () => void log.push('focus'), print: () => void log.push('print') },
    };
    vi.stubGlobal('document', {
        createElement: () => frame,
        body: { appendChild: () => void log.push('added') },
    });
    return log;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

describe('printing from a frame', () => {
    it('prints once every picture has loaded or failed, then removes the frame 60 s later', async () => {
        const images = [new FakeImage(), new FakeImage()];
        const log = fakePage(images);
        const printing = printDocument('<p>sheet</p>');
        await vi.advanceTimersByTimeAsync(1000);
        expect(log).toEqual(['added', 'open', 'write <p>sheet</p>', 'close']);
        images[0].fire('load');
        await vi.advanceTimersByTimeAsync(0);
        expect(log).not.toContain('print');
        images[1].fire('error');
        await printing;
        expect(log.slice(4)).toEqual(['focus', 'print']);
        await vi.advanceTimersByTimeAsync(59_999);
        expect(log).not.toContain('removed');
        await vi.advanceTimersByTimeAsync(1);
        expect(log.at(-1)).toBe('removed');
    });

    it('does not wait for ever on a picture that never answers', async () => {
        const log = fakePage([new FakeImage()]);
        const printing = printDocument('<p>sheet</p>', { imageLimitMs: 15_000 });
        await vi.advanceTimersByTimeAsync(14_999);
        expect(log).not.toContain('print');
        await vi.advanceTimersByTimeAsync(1);
        await printing;
        expect(log.slice(-2)).toEqual(['focus', 'print']);
    });

    it('removes the frame even when print fails', async () => {
        const log = fakePage([]);
        const frame = document.createElement('iframe');
        frame.contentWindow!.print = () => {
            throw new Error('printing is disabled');
        };
        await expect(printDocument('<p/>')).rejects.toThrow('printing is disabled');
        await vi.advanceTimersByTimeAsync(60_000);
        expect(log.at(-1)).toBe('removed');
    });
});
