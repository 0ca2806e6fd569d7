import type { FeatureCollection, Point } from 'geojson';
import type { GPXStatisticsGroup, TrackPoint } from 'gpx';
import type { SymbolLayerSpecification } from 'maplibre-gl';

export type MarkerIcon = 'start-marker' | 'end-marker' | 'hover-marker';

const disc = (fill: string, defs = '') =>
    `<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">${defs}` +
    `<circle cx="8" cy="8" r="6" fill="${fill}" stroke="white" stroke-width="1.5"/></svg>`;

const checkerboard =
    '<defs><pattern id="checker" width="5" height="5" patternUnits="userSpaceOnUse">' +
    '<rect width="5" height="5" fill="white"/><rect width="2.5" height="2.5" fill="black"/>' +
    '<rect x="2.5" y="2.5" width="2.5" height="2.5" fill="black"/></pattern></defs>';

/** The three marker images: green start, chequered finish, blue hovered point. */
export const markerImages: Record<MarkerIcon, string> = {
    'start-marker': disc('#22c55e'),
    'end-marker': disc('url(#checker)', checkerboard),
    'hover-marker': disc('#00b8db'),
};

/** The layer drawing the markers: each feature's icon is one of the map's images, by name. */
export function startEndMarkersLayer(id: string, source: string): SymbolLayerSpecification {
    return {
        id,
        type: 'symbol',
        source,
        layout: { 'icon-image': ['get', 'icon'], 'icon-size': 0.2, 'icon-allow-overlap': true },
    };
}

const marker = (point: TrackPoint, icon: MarkerIcon) => ({
    type: 'Feature' as const,
    geometry: { type: 'Point' as const, coordinates: [point.getLongitude(), point.getLatitude()] },
    properties: { icon },
});

/**
 * Start and end of the selection (or of the chosen range of it) unless a route is being drawn, and the
 * point hovered on the profile.
 */
export function startEndFeatures(
    statistics: GPXStatisticsGroup<TrackPoint>,
    range: [number, number] | undefined,
    hovered: TrackPoint | null,
    routing: boolean,
): FeatureCollection<Point, { icon: MarkerIcon }> {
    const features = [];
    const count = statistics.global.length;
    if (count > 0 && !routing) {
        const [start, end] = range ?? [0, count - 1];
        const first = statistics.getTrackPoint(start)?.trkpt;
        const last = statistics.getTrackPoint(end)?.trkpt;
        if (first) features.push(marker(first, 'start-marker'));
        if (last) features.push(marker(last, 'end-marker'));
    }
    if (hovered) features.push(marker(hovered, 'hover-marker'));
    return { type: 'FeatureCollection', features };
}
