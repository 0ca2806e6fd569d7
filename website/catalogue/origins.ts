// Where the catalogue sends the map: every address its entries name. The desktop window's content policy admits
// the origins of these addresses (and of the build's services), so each layer draws there.
import type { SourceSpecification, StyleSpecification } from 'maplibre-gl';
import { basemapStyles } from './basemaps';
import type { LayerDefinition } from './definitions';
import { overlayStyles, terrainSources } from './overlays';

function sourceAddresses(source: SourceSpecification): string[] {
    const addresses: string[] = [];
    if ('url' in source && typeof source.url === 'string') addresses.push(source.url);
    if ('tiles' in source && Array.isArray(source.tiles)) addresses.push(...source.tiles);
    if ('data' in source && typeof source.data === 'string') addresses.push(source.data);
    return addresses;
}

function styleAddresses(style: StyleSpecification): string[] {
    const sprites = typeof style.sprite === 'string' ? [style.sprite] : (style.sprite ?? []).map((s) => s.url);
    return [
        ...sprites,
        ...(style.glyphs ? [style.glyphs] : []),
        ...Object.values(style.sources).flatMap(sourceAddresses),
    ];
}

const definitionAddresses = (definition: LayerDefinition): string[] =>
    typeof definition === 'string' ? [definition] : styleAddresses(definition);

/** Every web address the catalogue names, templates as they stand (each mirror host its own). */
export function catalogueAddresses(): string[] {
    const addresses = [
        ...Object.values(basemapStyles).flatMap(definitionAddresses),
        ...Object.values(overlayStyles).flatMap(definitionAddresses),
        ...Object.values(terrainSources).flatMap(sourceAddresses),
    ];
    return addresses.filter((address) => /^https?:\/\//i.test(address));
}

/** The origin of a web address or address template ("https://a.example:8443"), or none. */
export function originOf(address: string): string | undefined {
    try {
        const url = new URL(address);
        return url.protocol === 'http:' || url.protocol === 'https:' ? url.origin : undefined;
    } catch {
        return undefined;
    }
}

let origins: Set<string> | undefined;

/** The origins of every address the catalogue names. */
export function catalogueOrigins(): ReadonlySet<string> {
    origins ??= new Set(catalogueAddresses().flatMap((address) => originOf(address) ?? []));
    return origins;
}
