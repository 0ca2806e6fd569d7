// Who and which visit an event belongs to: a visitor id per browser profile and a visit id per
// browser session that lasts while events keep coming.
import { newId } from './row';

export const visitorKey = 'tramvale-vid';
export const visitKey = 'tramvale-sid';
export const visitTimeKey = 'tramvale-sat';
/** A visit ends after 30 minutes without events. */
export const visitTimeout = 1_800_000;

type Store = Pick<Storage, 'getItem' | 'setItem'>;

/** The current visit, or a new one; a visit time that cannot be read starts a new visit. */
export function takeVisit(storage: () => Store, now: number): { id: string; isNew: boolean } {
    try {
        const store = storage();
        let id = store.getItem(visitKey);
        const last = Number.parseInt(store.getItem(visitTimeKey) ?? '', 10);
        const isNew = !id || !Number.isFinite(last) || now - last > visitTimeout;
        if (isNew) {
            id = newId();
            store.setItem(visitKey, id);
        }
        store.setItem(visitTimeKey, String(now));
        return { id: id!, isNew };
    } catch {
        return { id: newId(), isNew: true };
    }
}

/** This browser profile's visitor id; without storage, a fresh one for this event. */
export function takeVisitor(storage: () => Store): string {
    try {
        const store = storage();
        let id = store.getItem(visitorKey);
        if (!id) {
            id = newId();
            store.setItem(visitorKey, id);
        }
        return id;
    } catch {
        return newId();
    }
}
