// Turns events into rows of the usage-event table, queues them and sends them in batches: the first
// batch leaves 4 s after the first queued event, and whatever is queued leaves when the page goes away.
import type { EventProps } from './events';
import { cleanProps, deviceKind, pathLanguage, referrerHost, timeZone, type AnalyticsRow } from './row';
import { splitBatches, type BatchSender } from './send';
import { takeVisit, takeVisitor } from './visit';
import { bestEffort } from '../best-effort';

export const flushDelay = 4_000;

export interface RecorderOptions {
    /** The `platform` field of every row. */
    platform: string;
    send: BatchSender;
    /** Whether the backend session has a user right now. */
    signedIn: () => boolean;
}

export interface Recorder {
    track(name: string, props?: EventProps): void;
    /** Sends everything queued; `keepAlive` lets the requests outlive the page. */
    flush(keepAlive?: boolean): Promise<void>;
}

/** The page's path only: its query and fragment can hold file addresses, drive ids, keys or sign-in codes. */
function pagePath(): string {
    return location.pathname.slice(0, 200);
}

export function createRecorder(options: RecorderOptions): Recorder {
    let queue: AnalyticsRow[] = [];
    let timer: ReturnType<typeof setTimeout> | undefined;

    function track(name: string, props: EventProps = {}): void {
        const signedIn = options.signedIn();
        const path = pagePath();
        const now = Date.now();
        const visit = takeVisit(() => sessionStorage, now);
        const common = {
            visitor_id: takeVisitor(() => localStorage),
            session_id: visit.id,
            path,
            lang: pathLanguage(path),
            platform: options.platform,
            device: deviceKind(screen.width, screen.height, navigator.maxTouchPoints ?? 0),
            timezone: timeZone(),
            signed_in: signedIn,
        };
        const referrer = visit.isNew ? referrerHost(document.referrer, location.hostname) : null;
        if (visit.isNew) queue.push({ ...common, name: 'session.start', props: {}, referrer });
        queue.push({ ...common, name, props: cleanProps(name, props), referrer });
        timer ??= setTimeout(() => void flush(), flushDelay);
    }

    async function flush(keepAlive = false): Promise<void> {
        if (timer !== undefined) clearTimeout(timer);
        timer = undefined;
        if (queue.length === 0) return;
        const rows = queue;
        queue = [];
        // Usage counts are not worth a retry: a failed batch is dropped.
        await Promise.all(
            splitBatches(rows).map((batch) => bestEffort(options.send(batch, keepAlive), 'usage events')),
        );
    }

    return { track, flush };
}
