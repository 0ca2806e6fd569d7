// A picture of the map for the route sheet and the share image. The map keeps the view it was moved to.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { get } from 'svelte/store';
import { boundsManager, gpxStatistics } from '../store';

const IDLE_LIMIT_MS = 6_000;

/** The map's padding that fits the selection into a centred box of the given aspect ratio. */
export function aspectPadding(width: number, height: number, aspect: number) {
    const a = Math.min(width, height * aspect);
    const b = Math.min(height, width / aspect);
    const side = (width - a) / 2 + Math.min(60, a * 0.08);
    const topBottom = (height - b) / 2 + Math.min(60, b * 0.08);
    return { left: side, right: side, top: topBottom, bottom: topBottom };
}

function fitSelection(map: MapLibreMap, aspect: number | undefined): void {
    if (aspect === undefined) {
        boundsManager.centerMapOnSelection();
        return;
    }
    const { southWest, northEast } = get(gpxStatistics).global.bounds;
    if (!boundsManager.validBounds({ southWest, northEast })) return;
    const container = map.getContainer();
    map.fitBounds([southWest.lon, southWest.lat, northEast.lon, northEast.lat], {
        padding: aspectPadding(container.clientWidth, container.clientHeight, aspect),
        maxZoom: 15,
        animate: false,
    });
}

function nextIdle(map: MapLibreMap): Promise<void> {
    return new Promise((resolve) => {
        const timer = setTimeout(done, IDLE_LIMIT_MS);
        function done() {
            clearTimeout(timer);
            map.off('idle', done);
            resolve();
        }
        map.once('idle', done);
    });
}

/** The selection on the map as a data URL of the given type; "" when the canvas may not be read. */
export async function captureMapImage(map: MapLibreMap, type = 'image/jpeg', aspect?: number): Promise<string> {
    fitSelection(map, aspect);
    await nextIdle(map);
    // Without a kept drawing buffer the canvas holds the picture only inside the frame that drew it.
    return new Promise((resolve) => {
        map.once('render', () => {
            try {
                const url = map.getCanvas().toDataURL(type, 0.92);
                // An empty canvas encodes as "data:,", which is no picture either.
                resolve(url.startsWith('data:image/') ? url : '');
            } catch {
                resolve('');
            }
        });
        map.triggerRepaint();
    });
}
