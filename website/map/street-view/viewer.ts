// The street-level imagery viewer and the heading marker, made in the page. The viewer's code (and the
// 3-D engine it brings) is loaded only when an image is first hovered.
import { Marker } from 'maplibre-gl';
import type { HeadingMarker, ImageViewer } from './mapillary-layer';

export async function loadImageViewer(accessToken: string, container: HTMLElement): Promise<ImageViewer> {
    const [{ Viewer }] = await Promise.all([import('mapillary-js'), import('mapillary-js/dist/mapillary.css')]);
    return new Viewer({ accessToken, container }) as unknown as ImageViewer;
}

/** The renderer's own user-location dot with its heading cone, turned with the map. */
export function headingMarker(): HeadingMarker {
    const element = document.createElement('div');
    element.className = 'maplibregl-user-location maplibregl-user-location-show-heading';
    const dot = document.createElement('div');
    dot.className = 'maplibregl-user-location-dot';
    element.append(dot);
    return new Marker({ element, rotationAlignment: 'map' });
}
