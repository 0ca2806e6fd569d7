// The training service: its connection through the product's backend function "strava" and uploads of
// activities. Present only when the build has a client id and a backend.
import type { SupabaseClient } from '@supabase/supabase-js';
import { writable } from 'svelte/store';
import { hostBridge } from '../../desktop/host';
import { openWithSystem } from '../../desktop';
import { backendClient, requireBackend } from '../../cloud/backend';
import { PUBLIC_STRAVA_CLIENT_ID } from '../../settings/build';
import { toast } from '../../shell/ports/toast';
import { shareMessage } from '../messages';

export const STRAVA_ORIGIN = 'https://www.strava.com';
/** Where the authorisation returns to inside the desktop window: the host's own link scheme. */
export const DESKTOP_STRAVA_RETURN = 'app.tramvale://strava';
const STATE_PREFIX = 'tramvale-strava';
const STATE_KEY = 'tramvale-strava-state';
const POLL_LIMIT = 15;
const POLL_INTERVAL_MS = 2_000;

export const stravaEnabled = PUBLIC_STRAVA_CLIENT_ID !== '' && backendClient !== null;

export interface StravaAccount {
    connected: boolean;
    athlete?: string;
}

export interface StravaUpload {
    id: number | string;
    activity_id?: number | string;
    error?: string;
    status?: string;
}

export type StravaOutcome = 'connected' | 'denied';

/** The last account reply, or null. */
export const stravaAccount = writable<StravaAccount | null>(null);

/** Calls the function; its own error text wins over the library's generic message. */
export async function callStrava<T>(
    body: { action: string } & Record<string, unknown>,
    client?: SupabaseClient,
): Promise<T> {
    const backend = client ?? requireBackend();
    const { data, error } = await backend.functions.invoke('strava', { body });
    if (!error) return data as T;
    const response = (error as { context?: unknown }).context;
    if (response instanceof Response) {
        const reply = await response.json().catch(() => undefined);
        if (typeof reply?.error === 'string') throw new Error(reply.error);
    }
    throw new Error(error.message);
}

export async function refreshStravaAccount(client?: SupabaseClient): Promise<void> {
    if (!stravaEnabled && !client) return;
    try {
        stravaAccount.set(await callStrava<StravaAccount>({ action: 'status' }, client));
    } catch {
        stravaAccount.set(null);
    }
}

export async function disconnectStrava(client?: SupabaseClient): Promise<void> {
    stravaAccount.set(await callStrava<StravaAccount>({ action: 'disconnect' }, client));
}

function randomState(): string {
    const bytes = crypto.getRandomValues(new Uint8Array(16));
    return `${STATE_PREFIX}-${Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')}`;
}

/** The authorisation page's address for one attempt; the attempt's state is kept for this session. */
export function stravaAuthorizeUrl(clientId: string, returnTo: string, storage: Storage = sessionStorage): string {
    const state = randomState();
    storage.setItem(STATE_KEY, state);
    const query = new URLSearchParams({
        client_id: clientId,
        redirect_uri: returnTo,
        response_type: 'code',
        approval_prompt: 'auto',
        scope: 'read,activity:write',
        state,
    });
    return `${STRAVA_ORIGIN}/oauth/authorize?${query}`;
}

/**
 * Sends the user to the authorisation page. In the desktop window it opens in the system browser and the
 * answer comes back through the host's link scheme; the window itself never leaves the app.
 */
export function startStravaConnect(): void {
    const host = hostBridge();
    if (!host) {
        location.assign(stravaAuthorizeUrl(PUBLIC_STRAVA_CLIENT_ID, location.origin + location.pathname));
        return;
    }
    listenForDesktopReturn();
    void openWithSystem(stravaAuthorizeUrl(PUBLIC_STRAVA_CLIENT_ID, DESKTOP_STRAVA_RETURN));
}

let listening = false;

function listenForDesktopReturn(): void {
    const host = hostBridge();
    if (!host || listening) return;
    listening = true;
    void host.listen<unknown>('deep-link://new-url', (event) => {
        const urls = Array.isArray(event.payload) ? event.payload : [];
        for (const url of urls) {
            if (typeof url !== 'string' || !url.toLowerCase().startsWith(DESKTOP_STRAVA_RETURN)) continue;
            completeStravaReturn(new URL(url)).then(reportStravaOutcome, reportStravaFailure);
        }
    });
}

/**
 * Completes an authorisation that came back with these query values. Answers none when the address is no
 * Strava return; "denied" for a state this session did not start (each state is honoured once), a missing
 * code or a scope without activity uploads. A failure of the exchange is passed on.
 */
export async function completeStravaReturn(
    address: URL,
    client?: SupabaseClient,
    storage: Storage = sessionStorage,
): Promise<StravaOutcome | undefined> {
    const state = address.searchParams.get('state');
    if (state === null || !state.startsWith(STATE_PREFIX)) return undefined;
    const expected = storage.getItem(STATE_KEY);
    storage.removeItem(STATE_KEY);
    const code = address.searchParams.get('code') ?? '';
    const scope = address.searchParams.get('scope') ?? '';
    if (expected === null || state !== expected) return 'denied';
    if (code === '' || !scope.split(',').includes('activity:write')) return 'denied';
    const backend = client ?? requireBackend();
    await backend.auth.getSession();
    stravaAccount.set(await callStrava<StravaAccount>({ action: 'exchange', code }, backend));
    return 'connected';
}

/** The address without the authorisation's query values. */
export function withoutStravaQuery(address: URL): URL {
    const clean = new URL(address);
    for (const name of ['state', 'code', 'scope', 'error']) clean.searchParams.delete(name);
    return clean;
}

/** Run once when the editor opens: finishes an authorisation the page came back from. */
export async function completeStravaConnect(): Promise<StravaOutcome | undefined> {
    const address = new URL(location.href);
    if (!address.searchParams.get('state')?.startsWith(STATE_PREFIX)) return undefined;
    history.replaceState(history.state, '', withoutStravaQuery(address));
    return completeStravaReturn(address);
}

export function reportStravaOutcome(outcome: StravaOutcome | undefined): void {
    if (outcome === 'connected') toast.success(shareMessage('strava.connected'));
    else if (outcome === 'denied') toast.error(shareMessage('strava.denied'));
}

export function reportStravaFailure(error: unknown): void {
    toast.error(error instanceof Error ? error.message : String(error));
}

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Uploads the GPX as an activity and follows it until Strava made the activity, refused it, or 15 checks passed. */
export async function uploadToStrava(
    gpx: string,
    name: string,
    description: string | undefined,
    client?: SupabaseClient,
    pause: (ms: number) => Promise<unknown> = wait,
): Promise<StravaUpload> {
    let state = await callStrava<StravaUpload>(
        { action: 'upload', gpx, name, ...(description ? { description } : {}) },
        client,
    );
    for (let check = 0; check < POLL_LIMIT && state.activity_id == null && !state.error; check++) {
        await pause(POLL_INTERVAL_MS);
        state = await callStrava<StravaUpload>({ action: 'upload_status', id: state.id }, client);
    }
    return state;
}
