// One routing request: a reply within a generous time limit, else the request counts as unanswered.
import { RoutingUnavailable } from './errors';

/** Long routes take an engine a while; only a request that never answers should reach this. */
export const ROUTING_TIMEOUT_MS = 60_000;

let timeoutMs = ROUTING_TIMEOUT_MS;

/** Tests shorten the limit; `undefined` restores it. */
export function setRoutingTimeout(ms: number | undefined): void {
    timeoutMs = ms ?? ROUTING_TIMEOUT_MS;
}

export interface RoutingReply {
    ok: boolean;
    status: number;
    text: string;
}

export async function routingRequest(url: string, init: RequestInit = {}): Promise<RoutingReply> {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    try {
        const response = await fetch(url, { ...init, signal: controller.signal });
        const text = await response.text();
        return { ok: response.ok, status: response.status, text };
    } catch (error) {
        throw new RoutingUnavailable(controller.signal.aborted ? 'routing request timed out' : String(error));
    } finally {
        clearTimeout(timer);
    }
}

/** The JSON of a reply that claims success; anything else is an unusable reply. */
export function parseJSONReply(text: string): unknown {
    try {
        return JSON.parse(text);
    } catch {
        throw new RoutingUnavailable('routing reply is not JSON');
    }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
    return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export type Position = [number, number, number?];

/** A list of [lon, lat, ele?] with finite coordinates, else an unusable reply. */
export function positionsOf(value: unknown): Position[] {
    if (!Array.isArray(value)) throw new RoutingUnavailable('routing reply has no coordinates');
    return value.map((c) => {
        if (!Array.isArray(c) || !Number.isFinite(c[0]) || !Number.isFinite(c[1])) {
            throw new RoutingUnavailable('routing reply has a malformed coordinate');
        }
        return [c[0], c[1], Number.isFinite(c[2]) ? c[2] : undefined] as Position;
    });
}
