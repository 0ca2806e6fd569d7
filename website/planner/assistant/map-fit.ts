// The latest proposal on the map: numbered labels at its places, and the map fitted to it once.
import { get } from 'svelte/store';
import { map } from '../../map/map-store';
import { escapeHtml } from '../../shell/escape-html';
import type { MapLabelMarkers } from '../map-labels';
import type { AiRouteProposal } from './ai-route';

let fitted: AiRouteProposal | undefined;

/** Pins the proposal's numbered places; fits the map to a proposal not fitted before. */
export function showProposal(labels: MapLabelMarkers, proposal: AiRouteProposal | undefined): void {
    if (!proposal) {
        labels.clear();
        return;
    }
    const target = get(map);
    if (target && proposal !== fitted) {
        const lons = proposal.waypoints.map((p) => p.lon);
        const lats = proposal.waypoints.map((p) => p.lat);
        const wide = target.getContainer().clientWidth > 760;
        target.fitBounds([Math.min(...lons), Math.min(...lats), Math.max(...lons), Math.max(...lats)], {
            padding: wide ? { top: 60, bottom: 60, left: 380, right: 60 } : 40,
            maxZoom: 13,
        });
        fitted = proposal;
    }
    labels.set(
        proposal.waypoints.map((place, i) => ({
            lat: place.lat,
            lon: place.lon,
            html: `<b class="text-primary">${i + 1}</b> ${escapeHtml(place.name)}`,
        })),
    );
}
