// Builds the whole style of the chosen basemap (with the terrain source and the anchor layers), and keeps
// overlays and 3-D terrain in step with the settings. One manager per map.
import type {
    LayerSpecification,
    Map as MapLibreMap,
    SourceSpecification,
    StyleSpecification,
    TerrainSpecification,
} from 'maplibre-gl';
import { get, type Readable, type Unsubscriber } from 'svelte/store';
import { i18n } from '../../shell/i18n';
import { appSettings } from '../../store/settings/app-settings';
import { fetchJSON } from '../offline/fetch';
import { styleCatalogue, type LayerDefinition } from '../ports/style-catalogue';
import { anchorLayers, anchorLayerSpecs, EMPTY_SOURCE, emptyStyle } from './anchors';
import { isUnreachable, reportBasemapUnreachable } from './basemap-notice';
import { cleanAttribution } from './attribution';

const KEY_PLACEHOLDER = 'MAPTILER_KEY';
const CONTOUR_SOURCES = ['contours_m', 'contours_ft'];

export interface TerrainValue {
    source: string;
    exaggeration: number;
}

type Expression = unknown[];

function isNameLookup(value: unknown): boolean {
    return Array.isArray(value) && value[0] === 'get' && typeof value[1] === 'string' && value[1].startsWith('name');
}

/** A `text-field` that picks a name property through "coalesce" (directly or as member 3 of four). */
function readsLocalName(field: unknown): boolean {
    if (!Array.isArray(field)) return false;
    if (field.length === 4) {
        const inner = field[3] as Expression;
        return Array.isArray(inner) && inner[0] === 'coalesce' && isNameLookup(inner[1]);
    }
    return field.length === 3 && field[0] === 'coalesce' && isNameLookup(field[1]);
}

function customDefinition(id: string): LayerDefinition | undefined {
    const entry = get(appSettings.customLayers)?.[id] as { value?: LayerDefinition } | undefined;
    return entry?.value;
}

export class StyleManager {
    private readonly _map: Readable<MapLibreMap | undefined>;
    private readonly _maptilerKey: string;
    /** Overlays this manager has added to a map and not removed since. */
    readonly _pastOverlays = new Set<string>();
    private readonly _unsubscribes: Unsubscriber[] = [];
    /** Counts basemap builds: only the latest one is applied. */
    private _basemapGeneration = 0;
    private _language: string | undefined;
    /** The sources of the basemap in the map's style: their tiles failing means the basemap is unreachable. */
    private _basemapSources = new Set<string>();

    constructor(mapStore: Readable<MapLibreMap | undefined>, maptilerKey: string) {
        this._map = mapStore;
        this._maptilerKey = maptilerKey;
        const settings = appSettings;
        this._unsubscribes.push(
            mapStore.subscribe((map) => {
                if (!map) return;
                this.updateBasemap();
                map.on('style.load', () => void this.updateOverlays());
                map.on('pitch', () => this.updateTerrain());
                map.on('error', (event: { sourceId?: string; error?: unknown }) => {
                    if (event.sourceId && this._basemapSources.has(event.sourceId) && isUnreachable(event.error))
                        reportBasemapUnreachable();
                });
            }),
            settings.currentBasemap.subscribe(() => this.updateBasemap()),
            settings.currentOverlays.subscribe(() => void this.updateOverlays()),
            settings.opacities.subscribe(() => void this.updateOverlays()),
            settings.terrainSource.subscribe(() => this.updateTerrain()),
            settings.customLayers.subscribe(() => this.updateBasemap()),
            i18n.subscribe(({ lang }) => {
                // The locale store also tells of loading; only a new language changes labels.
                if (lang === this._language) return;
                this._language = lang;
                this.updateBasemap();
            }),
            settings.distanceUnits.subscribe(() => {
                if (this._hasContourLayers()) this.updateBasemap();
            }),
        );
    }

    destroy(): void {
        for (const unsubscribe of this._unsubscribes.splice(0)) unsubscribe();
        this._basemapGeneration++;
    }

    private _hasContourLayers(): boolean {
        const layers = get(this._map)?.getStyle()?.layers ?? [];
        return layers.some(
            (layer) =>
                CONTOUR_SOURCES.includes(layer.id) ||
                CONTOUR_SOURCES.includes((layer as { source?: string }).source ?? ''),
        );
    }

    updateBasemap(): void {
        const map = get(this._map);
        if (!map) return;
        const generation = ++this._basemapGeneration;
        const basemapSources = new Set<string>();
        void this.buildStyle(get(appSettings.currentBasemap), basemapSources).then((style) => {
            // A later build (another basemap, or the same one with other settings) wins.
            if (generation !== this._basemapGeneration || get(this._map) !== map) return;
            this._basemapSources = basemapSources;
            map.setStyle(style, { diff: false });
        });
    }

    async get(definition: LayerDefinition): Promise<StyleSpecification> {
        return typeof definition === 'string' ? fetchJSON<StyleSpecification>(definition) : definition;
    }

    /** The style of a basemap; `basemapSources` receives the ids of the basemap's own sources. */
    async buildStyle(basemapId: string, basemapSources = new Set<string>()): Promise<StyleSpecification> {
        const catalogue = styleCatalogue();
        const style = emptyStyle();
        const definition =
            catalogue.basemapStyles[basemapId] ??
            customDefinition(basemapId) ??
            catalogue.basemapStyles[catalogue.defaultBasemap];
        let basemap: StyleSpecification = catalogue.fallbackBasemap;
        try {
            const fetched = structuredClone(await this.get(definition));
            for (const source of Object.values(fetched.sources ?? {})) {
                const s = source as { url?: unknown };
                if (s && typeof s === 'object' && typeof s.url === 'string' && s.url.includes(KEY_PLACEHOLDER)) {
                    s.url = s.url.replace(KEY_PLACEHOLDER, this._maptilerKey);
                }
            }
            basemap = fetched;
        } catch (error) {
            console.error(error instanceof Error ? error.message : error);
            reportBasemapUnreachable();
        }
        for (const id of Object.keys(basemap.sources ?? {})) basemapSources.add(id);
        this.merge(style, basemap);

        const terrain = this.getCurrentTerrain();
        const terrainSource = catalogue.terrainSources[terrain.source];
        if (terrainSource) style.sources[terrain.source] = structuredClone(terrainSource);
        if (terrain.exaggeration > 0) style.terrain = terrain as TerrainSpecification;
        style.layers.push(...anchorLayerSpecs());
        return style;
    }

    /** Merges another style's sources, layers, sprite and glyphs into the first. */
    merge(style: StyleSpecification, other: StyleSpecification): void {
        for (const [id, source] of Object.entries(other.sources ?? {}))
            style.sources[id] = cleanAttribution(structuredClone(source));
        const imperial = get(appSettings.distanceUnits) === 'imperial';
        const language = i18n.lang;
        for (const original of other.layers ?? []) {
            const source = (original as { source?: unknown }).source;
            if (source === 'contours_m' && imperial) continue;
            if (source === 'contours_ft' && !imperial) continue;
            const layer = structuredClone(original) as LayerSpecification;
            if (layer.type === 'symbol' && readsLocalName(layer.layout?.['text-field'])) {
                layer.layout!['text-field'] = ['coalesce', ['get', 'name:' + language], ['get', 'name']];
            }
            style.layers.push(layer);
        }
        if (!style.sprite && other.sprite) style.sprite = structuredClone(other.sprite);
        if (!style.glyphs && other.glyphs) style.glyphs = other.glyphs;
    }

    private _overlayDefinition(id: string): LayerDefinition | undefined {
        return customDefinition(id) ?? styleCatalogue().overlayStyles[id];
    }

    private _isOverlayOn(id: string): boolean {
        return styleCatalogue().flattenLayerTree(get(appSettings.currentOverlays) ?? {})[id] === true;
    }

    async updateOverlays(): Promise<void> {
        const map = get(this._map);
        if (!map || !map.getSource(EMPTY_SOURCE)) return;
        try {
            const overlays = styleCatalogue().flattenLayerTree(get(appSettings.currentOverlays) ?? {});
            for (const [id, on] of Object.entries(overlays)) {
                if (on) await this._addOverlay(map, id);
                else if (this._pastOverlays.has(id)) await this._removeOverlay(map, id);
            }
        } catch {
            // a failure outside one overlay ends the walk; the next change walks again
        }
    }

    private async _addOverlay(map: MapLibreMap, id: string): Promise<void> {
        try {
            const definition = this._overlayDefinition(id);
            if (definition === undefined) throw new Error('Unknown overlay: ' + id);
            const overlay = await this.get(definition);
            // Switched off, or the map gone, while the overlay was fetched: it stays off.
            if (!this._isOverlayOn(id) || get(this._map) !== map || !map.getSource(EMPTY_SOURCE)) return;
            for (const [sourceId, source] of Object.entries(overlay.sources ?? {})) {
                if (!map.getSource(sourceId))
                    map.addSource(sourceId, cleanAttribution(structuredClone(source) as SourceSpecification));
            }
            const opacity = get(appSettings.opacities)?.[id];
            for (const original of overlay.layers ?? []) {
                if (map.getLayer(original.id)) continue;
                const layer = structuredClone(original) as LayerSpecification & { paint?: Record<string, unknown> };
                if (opacity !== undefined && (layer.type === 'raster' || layer.type === 'hillshade')) {
                    layer.paint ??= {};
                    if (layer.type === 'raster') layer.paint['raster-opacity'] = opacity;
                    else layer.paint['hillshade-exaggeration'] = opacity / 2;
                }
                map.addLayer(layer as LayerSpecification, anchorLayers.overlays);
            }
            this._pastOverlays.add(id);
        } catch (error) {
            console.error(error instanceof Error ? error.message : error);
        }
    }

    private async _removeOverlay(map: MapLibreMap, id: string): Promise<void> {
        try {
            const definition = this._overlayDefinition(id);
            if (definition !== undefined) {
                const overlay = await this.get(definition);
                for (const layer of overlay.layers ?? []) if (map.getLayer(layer.id)) map.removeLayer(layer.id);
            }
        } catch {
            // a layer that cannot be found is simply not removed
        }
        this._pastOverlays.delete(id);
    }

    getCurrentTerrain(): TerrainValue {
        const map = get(this._map);
        return {
            source: get(appSettings.terrainSource),
            exaggeration: !map || map.getPitch() === 0 ? 0 : 1,
        };
    }

    updateTerrain(): void {
        const map = get(this._map);
        if (!map) return;
        const wanted = this.getCurrentTerrain();
        if (JSON.stringify(map.getTerrain() ?? null) === JSON.stringify(wanted)) return;
        try {
            if (wanted.exaggeration > 0) {
                const source = styleCatalogue().terrainSources[wanted.source];
                if (!map.getSource(wanted.source) && source) map.addSource(wanted.source, structuredClone(source));
                map.setTerrain(wanted);
            } else if (map.getTerrain()) {
                map.setTerrain(null);
            }
        } catch (error) {
            // the style is still loading: its "style.load" brings the terrain of the built style
            console.error(error instanceof Error ? error.message : error);
        }
    }
}
