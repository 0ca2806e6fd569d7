import { loadSVGIcon } from 'gpx';
import type { GeoJSON } from 'geojson';
import type { GeoJSONSource, LayerSpecification, Map as MapLibreMap } from 'maplibre-gl';
import { get, type Readable } from 'svelte/store';
import { fromUserDistance } from '../../shell/units';
import { gpxStatistics, hoveredPoint, slicedGPXStatistics } from '../../store/selection/statistics';
import { appSettings } from '../../store/settings/app-settings';
import { map } from '../map-store';
import { MapOverlay } from '../overlay';
import { currentTool, Tools } from '../ports/editor';
import { anchorLayers } from '../style/anchors';
import { allHidden } from './collection';
import { distanceMarkerFeatures, distanceMarkerFilter } from './distance-markers';
import { markerImages, startEndFeatures, startEndMarkersLayer, type MarkerIcon } from './start-end-markers';
import { bestEffort } from '../../shell/best-effort';

/** A GeoJSON source and its one layer of the same id, redrawn on store changes and on every new style. */
abstract class MarkerLayer {
    private readonly unsubscribers: (() => void)[] = [];
    private readonly overlay = new MapOverlay({ draw: (m) => this.draw(m), erase: (m) => this.erase(m) });

    constructor(
        readonly id: string,
        stores: Readable<unknown>[],
    ) {
        this.unsubscribers.push(
            map.subscribe((m) => this.overlay.attach(m)),
            ...stores.map((store) => store.subscribe(() => this.update())),
        );
    }

    protected abstract layer(): LayerSpecification;
    protected abstract data(): GeoJSON | undefined;
    protected abstract anchor(): string;
    protected abstract keepSource(): boolean;
    protected prepare(_map: MapLibreMap): void {}

    update(): void {
        this.overlay.redraw();
    }

    private draw(m: MapLibreMap): void {
        this.prepare(m);
        const data = this.data();
        if (data === undefined) {
            if (m.getLayer(this.id)) m.removeLayer(this.id);
            if (!this.keepSource() && m.getSource(this.id)) m.removeSource(this.id);
            return;
        }
        const source = m.getSource(this.id) as GeoJSONSource | undefined;
        if (source) void source.setData(data);
        else m.addSource(this.id, { type: 'geojson', data });
        if (!m.getLayer(this.id)) m.addLayer(this.layer(), this.anchor());
    }

    private erase(m: MapLibreMap): void {
        if (m.getLayer(this.id)) m.removeLayer(this.id);
        if (m.getSource(this.id)) m.removeSource(this.id);
    }

    remove(): void {
        for (const release of this.unsubscribers.splice(0)) release();
        this.overlay.detach();
    }
}

/** Labels at every whole kilometre, mile or nautical mile along the selection. */
export class DistanceMarkers extends MarkerLayer {
    constructor() {
        super('distance-markers', [gpxStatistics, appSettings.distanceMarkers, appSettings.distanceUnits, allHidden]);
    }

    protected anchor() {
        return anchorLayers.distanceMarkers;
    }

    protected keepSource() {
        return true;
    }

    protected data() {
        if (get(appSettings.distanceMarkers) !== true || get(allHidden)) return undefined;
        return distanceMarkerFeatures(get(gpxStatistics), fromUserDistance(1, get(appSettings.distanceUnits)));
    }

    protected layer(): LayerSpecification {
        return {
            id: this.id,
            type: 'symbol',
            source: this.id,
            filter: distanceMarkerFilter,
            layout: { 'text-field': ['get', 'distance'], 'text-size': 14, 'text-font': ['Noto Sans Bold'] },
            paint: { 'text-color': 'black', 'text-halo-width': 2, 'text-halo-color': 'white' },
        };
    }
}

/** Start and end of the selection and the point hovered on the elevation profile. */
export class StartEndMarkers extends MarkerLayer {
    constructor() {
        super('start-end-markers', [gpxStatistics, slicedGPXStatistics, hoveredPoint, currentTool(), allHidden]);
    }

    protected anchor() {
        return anchorLayers.startEndMarkers;
    }

    protected keepSource() {
        return false;
    }

    protected prepare(m: MapLibreMap) {
        const missing = (Object.entries(markerImages) as [MarkerIcon, string][]).filter(([id]) => !m.hasImage(id));
        if (missing.length === 0) return;
        // Markers laid out before their images arrived are drawn again.
        void Promise.all(missing.map(([id, svg]) => bestEffort(loadSVGIcon(m, id, svg), 'a marker icon'))).then(() =>
            this.update(),
        );
    }

    protected data() {
        if (get(allHidden)) return undefined;
        const sliced = get(slicedGPXStatistics);
        return startEndFeatures(
            get(gpxStatistics),
            sliced && [sliced[1], sliced[2]],
            get(hoveredPoint),
            get(currentTool()) === Tools.ROUTING,
        );
    }

    protected layer(): LayerSpecification {
        return startEndMarkersLayer(this.id, this.id);
    }
}
