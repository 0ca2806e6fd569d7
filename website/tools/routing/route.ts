// Routing of a few anchor points through the configured engine, with the straight line as the stand-in
// when no engine can be reached.
import { get } from 'svelte/store';
import type { Coordinates, TrackPoint } from 'gpx';
import { brouterUrl, graphhopperUrl } from '../../settings/build';
import { appSettings } from '../../store/settings/app-settings';
import { toast } from '../../shell/ports/toast';
import { fetchBRouterRoute } from './brouter';
import { RoutingUnavailable } from './errors';
import { fetchGraphHopperRoute } from './graphhopper';
import { brouterFallbackProfiles, engineProfileOf } from './profiles';
import { offlineText } from '../offline-maps/messages';
import { straightLineRoute } from './straight-line';

export interface RoutingEndpoints {
    brouter: string;
    /** Empty: the GraphHopper profiles go to BRouter. */
    graphhopper: string;
}

const builtEndpoints: RoutingEndpoints = { brouter: brouterUrl, graphhopper: graphhopperUrl };
let endpoints: RoutingEndpoints = builtEndpoints;

/** Tests point the client at the loopback engine; `undefined` restores the build settings. */
export function setRoutingEndpoints(replacement: RoutingEndpoints | undefined): void {
    endpoints = replacement ?? builtEndpoints;
}

/** Route points of the engine for the given setting value; fails with a message key or the server's text. */
export function computeRoute(points: readonly Coordinates[], profileKey: string): Promise<TrackPoint[]> {
    const { engine, profile } = engineProfileOf(profileKey);
    if (engine === 'brouter') return fetchBRouterRoute(endpoints.brouter, points, profile);
    if (endpoints.graphhopper === '') {
        return fetchBRouterRoute(endpoints.brouter, points, brouterFallbackProfiles[profile] ?? 'trekking');
    }
    return fetchGraphHopperRoute(endpoints.graphhopper, points, profile, get(appSettings.privateRoads));
}

let offlineNoticeShown = false;

/** Lets the next fallback show its notice again (a new run of the document, in tests). */
export function resetOfflineNotice(): void {
    offlineNoticeShown = false;
}

function deviceOffline(): boolean {
    return typeof navigator !== 'undefined' && navigator.onLine === false;
}

/** The routing call of the drawing: the engine's route, or the straight line when no engine answers. */
export async function routeOrFallback(points: readonly Coordinates[]): Promise<TrackPoint[]> {
    if (!get(appSettings.routing)) return straightLineRoute(points);
    try {
        return await computeRoute(points, get(appSettings.routingProfile));
    } catch (error) {
        if (!(error instanceof RoutingUnavailable) && !deviceOffline()) throw error;
        if (!offlineNoticeShown) {
            offlineNoticeShown = true;
            toast.info(offlineText('routing_offline'));
        }
        return straightLineRoute(points);
    }
}
