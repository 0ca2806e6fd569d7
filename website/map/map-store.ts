// The one interactive map: created in the page element "map", with the custom protocols, offline-first
// request rewriting and the standard controls, handed to the rest of the program through a store and a
// queue of load callbacks.
import MaplibreGeocoder from '@maplibre/maplibre-gl-geocoder';
import * as maplibregl from 'maplibre-gl';
import type { Map as MapLibreMap } from 'maplibre-gl';
import workerUrl from 'maplibre-gl/dist/maplibre-gl-worker.mjs?url';
import { tick } from 'svelte';
import { get, writable, type Readable, type Subscriber, type Unsubscriber } from 'svelte/store';
import { appSettings } from '../store/settings/app-settings';
import { MapCursor } from './cursor';
import { LayerEventManager } from './layer-events';
import { offlineTransformRequest, registerOfflineProtocol } from './offline/protocol';
import { placeSearchApi } from './place-search';
import { anchorLayers, anchorsOnlyStyle } from './style/anchors';
import { StyleManager } from './style/style-manager';
import { registerSlopeProtocol } from './terrain/slope-protocol';

/** Camera moves of the place search and the location control: straight to the target. */
const jumpOptions = { maxZoom: 15, linear: true, easing: () => 1 };
const COMPACT_WIDTH = 640;

export class MapStore implements Readable<MapLibreMap | undefined> {
    _maptilerKey = '';
    _map: MapLibreMap | undefined;
    readonly _mapStore = writable<MapLibreMap | undefined>(undefined);
    _styleManager: StyleManager | undefined;
    _onLoadCallbacks: ((map: MapLibreMap) => void)[] = [];
    _unsubscribes: Unsubscriber[] = [];
    readonly callOnLoadBinded = this.callOnLoad.bind(this);
    layerEventManager: LayerEventManager | undefined;
    private _created: MapLibreMap | undefined;
    private _scale: maplibregl.ScaleControl | undefined;

    subscribe(run: Subscriber<MapLibreMap | undefined>, invalidate?: () => void): Unsubscriber {
        return this._mapStore.subscribe(run, invalidate);
    }

    /**
     * Makes the map in the page element "map". False, with nothing made, when the browser gives no WebGL 2
     * context: the map's own attempt is the test, as a separate probe would pay for a second context.
     */
    init(maptilerKey: string, language: string, hash: boolean, geocoder: boolean, geolocate: boolean): boolean {
        maplibregl.setWorkerUrl(new URL(workerUrl, location.href).href);
        registerSlopeProtocol();
        registerOfflineProtocol();
        let map: MapLibreMap;
        try {
            map = new maplibregl.Map({
                container: 'map',
                style: anchorsOnlyStyle(),
                center: [2.17, 41.39],
                zoom: 10,
                hash,
                transformRequest: offlineTransformRequest,
                boxZoom: false,
                maxPitch: 90,
            });
        } catch (error) {
            if (error instanceof maplibregl.GPUInitializationError) return false;
            throw error;
        }
        this._maptilerKey = maptilerKey;
        this._styleManager = new StyleManager(this._mapStore, maptilerKey);
        this._created = map;
        this.layerEventManager = new LayerEventManager(map);

        map.addControl(new maplibregl.NavigationControl({ visualizePitch: true }));
        if (geocoder) {
            map.addControl(
                new MaplibreGeocoder(placeSearchApi(language), {
                    maplibregl,
                    enableEventLogging: false,
                    collapsed: true,
                    language,
                    flyTo: jumpOptions,
                }),
            );
        }
        if (geolocate) {
            map.addControl(
                new maplibregl.GeolocateControl({
                    positionOptions: { enableHighAccuracy: true },
                    trackUserLocation: true,
                    fitBoundsOptions: jumpOptions,
                }),
            );
        }
        this._scale = new maplibregl.ScaleControl({ unit: get(appSettings.distanceUnits) });
        map.addControl(this._scale);

        map.on('load', () => {
            if (map.getContainer().offsetWidth < COMPACT_WIDTH) {
                map.getContainer()
                    .querySelector('.maplibregl-ctrl-attrib')
                    ?.classList.remove('maplibregl-compact-show');
            }
            this._map = map;
            (window as unknown as { _map?: MapLibreMap })._map = map;
            this._mapStore.set(map);
            this.resize();
            this._scale?.setUnit(get(appSettings.distanceUnits));
        });
        map.on('style.load', this.callOnLoadBinded);

        this._unsubscribes.push(
            appSettings.treeFileView.subscribe(() => this.resize()),
            appSettings.elevationProfile.subscribe(() => this.resize()),
            appSettings.bottomPanelSize.subscribe(() => this.resize()),
            appSettings.rightPanelSize.subscribe(() => this.resize()),
            appSettings.distanceUnits.subscribe((unit) => this._scale?.setUnit(unit)),
        );
        return true;
    }

    destroy(): void {
        this._created?.remove();
        this._created = undefined;
        this._mapStore.set(undefined);
        this._map = undefined;
        this._styleManager?.destroy();
        this._styleManager = undefined;
        this._scale = undefined;
        for (const unsubscribe of this._unsubscribes.splice(0)) unsubscribe();
    }

    resize(): void {
        if (!this._map) return;
        void tick().then(() => this._map?.resize());
    }

    toggle3D(): void {
        const map = this._map;
        if (!map) return;
        map.easeTo({ pitch: map.getPitch() === 0 ? 70 : 0 });
    }

    onLoad(callback: (map: MapLibreMap) => void): void {
        if (this._map) callback(this._map);
        else this._onLoadCallbacks.push(callback);
    }

    /** Releases the load queue once the map has loaded a style built with the anchor layers. */
    callOnLoad(): void {
        const map = this._map;
        if (!map || !map.getLayer(anchorLayers.overlays)) return;
        for (const callback of this._onLoadCallbacks.splice(0)) callback(map);
        map.off('style.load', this.callOnLoadBinded);
    }
}

export const map = new MapStore();
export const mapCursor = new MapCursor(map);
