// The AI route assistant: the conversation, the backend function "ai-route", the check of its proposals,
// and the proposal drawn with the routing engine as a new file.
import type { SupabaseClient } from '@supabase/supabase-js';
import { GPXFile, Track, Waypoint, type Coordinates, type TrackPoint } from 'gpx';
import { get, writable } from 'svelte/store';
import { requireBackend } from '../../cloud/backend';
import { map } from '../../map/map-store';
import { i18n } from '../../shell/i18n';
import { appSettings, boundsManager, fileActions, newGPXFile, selection } from '../../store';
import type { RoutingProfile } from '../../store/settings/app-settings';
import { computeRoute, routingProfiles } from '../../tools/routing';
import { aiAssistantMessage } from '../messages';

export interface AiPlace {
    lat: number;
    lon: number;
    name: string;
}

export interface AiRouteProposal {
    name: string;
    waypoints: AiPlace[];
    loop: boolean;
    profile: RoutingProfile;
}

export interface ChatMessage {
    role: 'user' | 'assistant';
    text: string;
    route?: AiRouteProposal;
}

export type AiRouteErrorKind = 'not_configured' | 'unavailable';

export class AiRouteError extends Error {
    constructor(readonly kind: AiRouteErrorKind) {
        super(kind);
        this.name = 'AiRouteError';
    }
}

/** The conversation; it lasts the whole run and only "new conversation" empties it. */
export const chat = writable<ChatMessage[]>([]);

export const MAX_PLACES = 25;
export const MAX_NAME_LENGTH = 120;

function plainName(value: unknown): value is string {
    // Control characters have no place in a label; a name is one short line.
    // eslint-disable-next-line no-control-regex
    return typeof value === 'string' && value.length <= MAX_NAME_LENGTH && !/[\u0000-\u001f\u007f]/.test(value);
}

const inRange = (value: unknown, limit: number): value is number =>
    typeof value === 'number' && Number.isFinite(value) && Math.abs(value) <= limit;

/** The proposal when the reply's route is one the panel can show and route, else none. */
export function checkedProposal(route: unknown): AiRouteProposal | undefined {
    if (typeof route !== 'object' || route === null) return undefined;
    const { name, waypoints, loop, profile } = route as Record<string, unknown>;
    if (!plainName(name)) return undefined;
    if (typeof profile !== 'string' || !Object.hasOwn(routingProfiles, profile)) return undefined;
    if (loop !== undefined && typeof loop !== 'boolean') return undefined;
    if (!Array.isArray(waypoints) || waypoints.length < 2 || waypoints.length > MAX_PLACES) return undefined;
    const places: AiPlace[] = [];
    for (const place of waypoints) {
        if (typeof place !== 'object' || place === null) return undefined;
        const { lat, lon, name: placeName } = place as Record<string, unknown>;
        if (!inRange(lat, 90) || !inRange(lon, 180) || !plainName(placeName)) return undefined;
        places.push({ lat, lon, name: placeName });
    }
    return { name, waypoints: places, loop: loop === true, profile: profile as RoutingProfile };
}

/** The proposal of the most recent message that has one. */
export function latestProposal(messages: ChatMessage[]): AiRouteProposal | undefined {
    return messages.findLast((message) => message.route !== undefined)?.route;
}

function mapCenter(): Coordinates | null {
    const target = get(map);
    if (!target) return null;
    const { lat, lng } = target.getCenter();
    return { lat, lon: lng };
}

/** Asks the assistant; appends the question and its checked answer to the conversation. */
export async function askAiRoute(text: string, client?: SupabaseClient): Promise<ChatMessage> {
    let backend: SupabaseClient;
    try {
        backend = client ?? requireBackend();
    } catch {
        throw new AiRouteError('not_configured');
    }
    chat.update((messages) => [...messages, { role: 'user', text }]);
    const messages = get(chat);
    const { data, error } = await backend.functions.invoke('ai-route', {
        body: {
            messages: messages.map(({ role, text }) => ({ role, text })),
            route: latestProposal(messages) ?? null,
            center: mapCenter(),
            language: i18n.lang || 'en',
        },
    });
    if (error) {
        const status = (error as { context?: unknown }).context;
        throw new AiRouteError(status instanceof Response && status.status === 404 ? 'not_configured' : 'unavailable');
    }
    const reply = typeof data?.reply === 'string' ? data.reply : '';
    const offered = data?.route !== undefined && data?.route !== null;
    const route = offered ? checkedProposal(data.route) : undefined;
    const refusal = offered && !route ? aiAssistantMessage('invalid_route') : '';
    const answer: ChatMessage = {
        role: 'assistant',
        text: [reply, refusal].filter((part) => part !== '').join('\n\n'),
        ...(route && { route }),
    };
    chat.update((list) => [...list, answer]);
    return answer;
}

/** The points to route through: the places in order, back to the first for a loop. */
export function proposalPoints(proposal: AiRouteProposal): Coordinates[] {
    const points = proposal.waypoints.map(({ lat, lon }) => ({ lat, lon }));
    return proposal.loop ? [...points, points[0]] : points;
}

/** A new file named after the proposal: one track of the routed points and the places as waypoints. */
export function proposalFile(proposal: AiRouteProposal, points: TrackPoint[]): GPXFile {
    const file = newGPXFile();
    file.metadata.name = proposal.name;
    file.replaceTracks(0, file.trk.length - 1, [new Track({ name: proposal.name, trkseg: [{ trkpt: points }] })]);
    file.replaceWaypoints(
        0,
        -1,
        proposal.waypoints.map(
            (place) => new Waypoint({ attributes: { lat: place.lat, lon: place.lon }, name: place.name }),
        ),
    );
    return file;
}

/** Routes the proposal and adds it as a new file in one undoable step; the routing tool then keeps its profile. */
export async function createAiRoute(proposal: AiRouteProposal): Promise<string | undefined> {
    const points = await computeRoute(proposalPoints(proposal), proposal.profile);
    appSettings.routing.set(true);
    appSettings.routingProfile.set(proposal.profile);
    const [id] = await fileActions.addMultiple([proposalFile(proposal, points)]);
    if (id === undefined) return undefined;
    selection.selectFileWhenLoaded(id);
    boundsManager.fitBoundsOnLoad([id]);
    return id;
}
