import type { Feature } from 'geojson';
import type { LayerSpecification, Map as MapLibreMap } from 'maplibre-gl';
import { anchorLayers } from '../style/anchors';
import { startEndMarkersLayer } from './start-end-markers';
import { trackLineLayer } from './track-line';

/** A file layer's own definition and one feature of it that draws nothing visible near a place. */
interface WarmUpLayer {
    id: string;
    anchor: string;
    layer: (id: string) => LayerSpecification;
    feature: (lng: number, lat: number) => Feature;
}

// Wholly transparent: the markers' program draws it and nothing shows.
const BLANK_ICON = 'warm-up-blank-icon';
const BLANK_SIZE = 16;

const warmUpLayers: WarmUpLayer[] = [
    {
        id: 'track-line-warm-up',
        anchor: anchorLayers.tracks,
        layer: (id) => trackLineLayer(id, id),
        feature: (lng, lat) => ({
            type: 'Feature',
            properties: { color: '#000000', width: 1, opacity: 0 },
            geometry: {
                type: 'LineString',
                // A degree long: a line of a few metres was never drawn at the start's view, which left the
                // program unprepared.
                coordinates: [
                    [lng - 0.5, lat],
                    [lng + 0.5, lat],
                ],
            },
        }),
    },
    {
        id: 'start-end-markers-warm-up',
        anchor: anchorLayers.startEndMarkers,
        layer: (id) => startEndMarkersLayer(id, id),
        feature: (lng, lat) => ({
            type: 'Feature',
            properties: { icon: BLANK_ICON },
            geometry: { type: 'Point', coordinates: [lng, lat] },
        }),
    },
];

/**
 * Draws an invisible track line and start marker with the file layers' programs until the map has drawn them
 * once, then removes them. The first frame drawing a program prepares it on the GPU, which otherwise freezes
 * the page for a few hundred milliseconds on software GL as the first opened file is drawn. A new style (the
 * basemap's) drops them before they were drawn, so each style gets them again.
 */
export function warmUpFileLayers(map: MapLibreMap): void {
    const add = () => {
        if (warmUpLayers.some(({ id, anchor }) => !map.getLayer(anchor) || map.getSource(id))) return;
        if (!map.hasImage(BLANK_ICON)) {
            const data = new Uint8Array(BLANK_SIZE * BLANK_SIZE * 4);
            map.addImage(BLANK_ICON, { width: BLANK_SIZE, height: BLANK_SIZE, data });
        }
        const { lng, lat } = map.getCenter();
        for (const { id, anchor, layer, feature } of warmUpLayers) {
            map.addSource(id, { type: 'geojson', data: feature(lng, lat) });
            map.addLayer(layer(id), anchor);
        }
    };
    const drawn = () => {
        if (warmUpLayers.some(({ id }) => !map.getLayer(id))) return;
        for (const { id } of warmUpLayers) {
            map.removeLayer(id);
            map.removeSource(id);
        }
        map.removeImage(BLANK_ICON);
        map.off('style.load', add);
        map.off('idle', drawn);
    };
    add();
    map.on('style.load', add);
    map.on('idle', drawn);
}
