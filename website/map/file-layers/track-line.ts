import type { LineLayerSpecification } from 'maplibre-gl';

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
