import type { Map as MapLibreMap } from 'maplibre-gl';
import { map } from '../map/map-store';
import { mapView, type MapView } from '../store/ports/map-view';

function viewOf(instance: MapLibreMap): MapView {
    return {
        fitBounds(box, options) {
            instance.fitBounds(
                [
                    [box.west, box.south],
                    [box.east, box.north],
                ],
                {
                    padding: options.padding,
                    linear: options.instant,
                    animate: !options.instant,
                    // An absent limit must stay absent: maplibre takes an undefined one as NaN.
                    ...(options.maxZoom !== undefined && { maxZoom: options.maxZoom }),
                },
            );
        },
    };
}

/** Publishes the editor's map to the document store, which fits it to loaded and selected files. */
export function connectMapView(): () => void {
    const unsubscribe = map.subscribe((instance) => mapView.set(instance ? viewOf(instance) : undefined));
    return () => {
        unsubscribe();
        mapView.set(undefined);
    };
}
