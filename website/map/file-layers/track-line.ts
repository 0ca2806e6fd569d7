import type { LineLayerSpecification, Map as MapLibreMap } from 'maplibre-gl';
import { anchorLayers } from '../style/anchors';

/** The layer drawing a file's lines: colour, width and opacity come from each line's properties. */
export function trackLineLayer(id: string, source: string): LineLayerSpecification {
    return {
        id,
        type: 'line',
        source,
        layout: { 'line-join': 'round', 'line-cap': 'round' },
        paint: {
            'line-color': ['get', 'color'],
            'line-width': ['get', 'width'],
            'line-opacity': ['get', 'opacity'],
        },
    };
}

const WARM_UP = 'track-line-warm-up';

/**
 * Draws one invisible line with the track layer's program until the map has drawn it once, then removes it.
 * The first frame drawing that program prepares it on the GPU, which otherwise delays the first opened
 * file's drawing by a few hundred milliseconds on software GL. A new style (the basemap's) drops the line
 * before it was drawn, so each style gets it again.
 */
export function warmUpTrackLines(map: MapLibreMap): void {
    const add = () => {
        if (!map.getLayer(anchorLayers.tracks) || map.getSource(WARM_UP)) return;
        const { lng, lat } = map.getCenter();
        map.addSource(WARM_UP, {
            type: 'geojson',
            data: {
                type: 'Feature',
                properties: { color: '#000000', width: 1, opacity: 0 },
                geometry: {
                    type: 'LineString',
                    // A degree long: a line of a few metres was never drawn at the start's view, which left
                    // the program unprepared.
                    coordinates: [
                        [lng - 0.5, lat],
                        [lng + 0.5, lat],
                    ],
                },
            },
        });
        map.addLayer(trackLineLayer(WARM_UP, WARM_UP), anchorLayers.tracks);
    };
    const drawn = () => {
        if (!map.getLayer(WARM_UP)) return;
        map.removeLayer(WARM_UP);
        map.removeSource(WARM_UP);
        map.off('style.load', add);
        map.off('idle', drawn);
    };
    add();
    map.on('style.load', add);
    map.on('idle', drawn);
}
