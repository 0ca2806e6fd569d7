// The fields of one row of the usage-event table, each from what the page can tell about itself.
import { eventProperties, type EventName, type EventProps } from './events';

export type PropValue = string | number | boolean;

export interface AnalyticsRow {
    visitor_id: string;
    session_id: string;
    path: string;
    lang: string;
    platform: string;
    device: 'mobile' | 'tablet' | 'desktop';
    timezone: string | null;
    signed_in: boolean;
    name: string;
    props: Record<string, PropValue>;
    referrer: string | null;
}

/** A random identifier in the form of a version-4 UUID without its dashes (32 hexadecimal digits). */
export function newId(): string {
    const bytes = crypto.getRandomValues(new Uint8Array(16));
    bytes[6] = (bytes[6]! & 0x0f) | 0x40;
    bytes[8] = (bytes[8]! & 0x3f) | 0x80;
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

/**
 * The properties an event sends: only those its table entry names, in the caller's order, without empty
 * values; names cut to 32 characters, texts to 120. Values of other kinds are not sent.
 */
export function cleanProps(name: string, props: EventProps): Record<string, PropValue> {
    const allowed: readonly string[] = Object.hasOwn(eventProperties, name) ? eventProperties[name as EventName] : [];
    const cleaned: Record<string, PropValue> = {};
    for (const [key, value] of Object.entries(props)) {
        if (!allowed.includes(key) || value === null || value === undefined) continue;
        if (typeof value === 'string') cleaned[key.slice(0, 32)] = value.slice(0, 120);
        else if (typeof value === 'number' || typeof value === 'boolean') cleaned[key.slice(0, 32)] = value;
    }
    return cleaned;
}

/** The language of a page path: a first segment like "ca" or "pt-BR", else English. */
export function pathLanguage(path: string): string {
    const first = path.split('/')[1] ?? '';
    return /^[a-z]{2}(-[A-Z]{2})?$/.test(first) ? first : 'en';
}

export function deviceKind(width: number, height: number, touchPoints: number): AnalyticsRow['device'] {
    const side = Math.min(width, height);
    if (side < 600) return 'mobile';
    if (side < 1024 && touchPoints > 0) return 'tablet';
    return 'desktop';
}

/** The referring site's host without "www.", or none when there is none or it is this site. */
export function referrerHost(referrer: string, ownHost: string): string | null {
    if (!referrer) return null;
    let host: string;
    try {
        host = new URL(referrer).hostname.replace(/^www\./, '');
    } catch {
        return null;
    }
    if (!host || host === ownHost) return null;
    return host.slice(0, 100);
}

export function timeZone(): string | null {
    try {
        const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
        return zone ? zone.slice(0, 64) : null;
    } catch {
        return null;
    }
}
