// The points-of-interest layer: asks the Overpass server for the selected queries tile by tile at zoom 12,
// keeps the answers in the local database and draws the stored points of the selected queries.
import { loadSVGIcon } from 'gpx';
import type { GeoJSONSource, Map as MapLibreMap } from 'maplibre-gl';
import { get, type Unsubscriber } from 'svelte/store';
import { overpassUrl } from '../../settings/build';
import { db } from '../../store/db';
import { appSettings } from '../../store/settings/app-settings';
import { escapeHtml } from '../../shell/escape-html';
import { innerSvg } from '../../shell/icon-svg';
import { flattenLayerTree } from '../../catalogue/layer-tree';
import { overpassQueries, type OverpassQuery } from '../../catalogue/overpass-queries';
import type { LayerEventManager, LayerListener } from '../layer-events';
import { MapPopup } from '../popups/map-popup';
import { anchorLayers } from '../style/anchors';
import { MapOverlay } from '../overlay';
import { buildOverpassQuery, type BBox, type OverpassReply } from './overpass-query';
import { EXPIRATION_TIME, expiredQueries, poiFeatures, poiIconId, storeOverpassData } from './poi-store';
import { QUERY_ZOOM, tileBounds, tileKey, tilesOfBox } from './tiles';
import { bestEffort } from '../../shell/best-effort';

export const OVERPASS_LAYER = 'overpass';
/** Requests to the Overpass server at once; further tiles wait for the next map move. */
export const MAX_REQUESTS = 6;

/** The query ids switched on in the setting; none while it is unset. */
export function selectedPoiQueries(): string[] {
    const tree = get(appSettings.currentOverpassQueries);
    if (!tree) return [];
    return Object.entries(flattenLayerTree(tree))
        .filter(([, on]) => on)
        .map(([id]) => id);
}

/** The map image of a query: its glyph in white on a disc of its colour. */
export function poiIconSvg(query: OverpassQuery): string {
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">' +
        `<circle cx="20" cy="20" r="20" fill="${escapeHtml(query.icon.color)}"/>` +
        '<svg x="8" y="8" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="white" stroke-width="2" ' +
        `stroke-linecap="round" stroke-linejoin="round">${innerSvg(query.icon.svg)}</svg></svg>`
    );
}

export class OverpassLayer {
    overpassUrl = overpassUrl;
    minZoom = 12;
    queryZoom = QUERY_ZOOM;
    expirationTime = EXPIRATION_TIME;
    map: MapLibreMap;
    layerEventManager: LayerEventManager;
    popup: MapPopup | undefined;
    /** Tiles "x,y" being looked up or asked for; a tile is never asked twice at once. */
    currentQueries = new Set<string>();
    unsubscribes: Unsubscriber[] = [];
    private requests = 0;
    /** Icons being loaded; one that fails is tried again at a later update. */
    private readonly iconsLoading = new Set<string>();
    private readonly queryIfNeededBinded = () => this.queryIfNeeded();
    private readonly updateBinded = () => this.update();
    private readonly overlay = new MapOverlay({ draw: (m) => this.draw(m), erase: (m) => this.erase(m) });
    private readonly onHoverBinded: LayerListener = (event) => this.onHover(event);

    constructor(map: MapLibreMap, layerEventManager: LayerEventManager) {
        this.map = map;
        this.layerEventManager = layerEventManager;
    }

    add(): void {
        this.map.on('moveend', this.queryIfNeededBinded);
        this.overlay.attach(this.map);
        this.unsubscribes.push(
            poiFeatures.subscribe(this.updateBinded),
            appSettings.currentOverpassQueries.subscribe(() => {
                this.update();
                this.queryIfNeeded();
            }),
        );
    }

    remove(): void {
        this.map.off('moveend', this.queryIfNeededBinded);
        for (const unsubscribe of this.unsubscribes.splice(0)) unsubscribe();
        this.unregisterPointer();
        this.popup?.remove();
        this.popup = undefined;
        this.overlay.detach();
    }

    queryIfNeeded(): void {
        if (this.map.getZoom() < this.minZoom) return;
        const bounds = this.map.getBounds();
        void this.query([bounds.getWest(), bounds.getSouth(), bounds.getEast(), bounds.getNorth()]);
    }

    update(): void {
        this.overlay.redraw();
    }

    private draw(map: MapLibreMap): void {
        const queries = selectedPoiQueries();
        this.loadIcons(queries);
        const data = {
            type: 'FeatureCollection' as const,
            features: get(poiFeatures).features.filter((feature) => queries.includes(feature.properties.query)),
        };
        const source = map.getSource(OVERPASS_LAYER) as GeoJSONSource | undefined;
        if (source) void source.setData(data);
        else map.addSource(OVERPASS_LAYER, { type: 'geojson', data });
        if (!map.getLayer(OVERPASS_LAYER)) {
            map.addLayer(
                {
                    id: OVERPASS_LAYER,
                    type: 'symbol',
                    source: OVERPASS_LAYER,
                    layout: {
                        'icon-image': ['get', 'icon'],
                        'icon-size': 0.25,
                        'icon-padding': 0,
                        'icon-allow-overlap': ['step', ['zoom'], false, 14, true],
                    },
                },
                anchorLayers.overpass,
            );
            this.unregisterPointer();
            this.layerEventManager.on('mouseenter', OVERPASS_LAYER, this.onHoverBinded);
            this.layerEventManager.on('click', OVERPASS_LAYER, this.onHoverBinded);
        }
    }

    private erase(map: MapLibreMap): void {
        if (map.getLayer(OVERPASS_LAYER)) map.removeLayer(OVERPASS_LAYER);
        if (map.getSource(OVERPASS_LAYER)) map.removeSource(OVERPASS_LAYER);
    }

    onHover(event: Parameters<LayerListener>[0]): void {
        const properties = event.features?.[0]?.properties;
        if (!properties) return;
        const sym = overpassQueries[properties.query as string]?.symbol ?? '';
        this.popup ??= new MapPopup(this.map, {
            closeButton: false,
            focusAfterOpen: false,
            maxWidth: 'none',
            offset: 15,
        });
        this.popup.setItem({ item: { ...properties, lat: Number(properties.lat), lon: Number(properties.lon), sym } });
    }

    /** Asks for every tile of the box that lacks a recent answer for a selected query. */
    async query(bbox: BBox): Promise<void> {
        const queries = selectedPoiQueries();
        if (queries.length === 0) return;
        await Promise.all(tilesOfBox(bbox, this.queryZoom).map(({ x, y }) => this.checkTile(x, y, queries)));
    }

    private async checkTile(x: number, y: number, queries: string[]): Promise<void> {
        const key = tileKey(x, y);
        if (this.currentQueries.has(key)) return;
        // Marked before the lookup, so an overlapping query finds it taken.
        this.currentQueries.add(key);
        let missing: string[] = [];
        try {
            missing = await expiredQueries(db, { x, y }, queries, Date.now(), this.expirationTime);
        } catch (error) {
            console.error(error);
        }
        if (missing.length === 0) this.currentQueries.delete(key);
        else await this.queryTile(x, y, missing);
    }

    async queryTile(x: number, y: number, queries: string[]): Promise<void> {
        const key = tileKey(x, y);
        if (this.requests >= MAX_REQUESTS) {
            this.currentQueries.delete(key);
            return;
        }
        this.currentQueries.add(key);
        this.requests++;
        try {
            const text = buildOverpassQuery(tileBounds(x, y, this.queryZoom), queries);
            const response = await fetch(`${this.overpassUrl}?data=${encodeURIComponent(text)}`);
            if (!response.ok) return;
            const reply = (await response.json()) as OverpassReply;
            await this.storeOverpassData(x, y, queries, reply);
        } catch {
            // Failed requests leave no trace; the tile is asked again at the next move.
        } finally {
            this.requests--;
            this.currentQueries.delete(key);
        }
    }

    storeOverpassData(x: number, y: number, queries: string[], reply: OverpassReply): Promise<void> {
        return storeOverpassData(db, { x, y }, queries, reply, Date.now());
    }

    private loadIcons(queries: string[]): void {
        const missing = queries.filter(
            (id) => overpassQueries[id] && !this.map.hasImage(poiIconId(id)) && !this.iconsLoading.has(id),
        );
        for (const id of missing) {
            this.iconsLoading.add(id);
            bestEffort(
                loadSVGIcon(this.map, poiIconId(id), poiIconSvg(overpassQueries[id]))
                    .then(() => this.update())
                    .finally(() => this.iconsLoading.delete(id)),
                'a point-of-interest icon',
            );
        }
    }

    private unregisterPointer(): void {
        this.layerEventManager.off('mouseenter', OVERPASS_LAYER, this.onHoverBinded);
        this.layerEventManager.off('click', OVERPASS_LAYER, this.onHoverBinded);
    }
}
