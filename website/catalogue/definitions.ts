import type { StyleSpecification } from 'maplibre-gl';

/** The address of a style document, or a style carried whole (inline one-source styles included). */
export type LayerDefinition = string | StyleSpecification;

export interface RasterOptions {
    tiles: string[];
    tileSize?: number;
    minzoom?: number;
    maxzoom?: number;
    attribution?: string;
}

/** A one-source, one-layer raster style; the source and the layer both carry the entry's id. */
export function rasterStyle(
    id: string,
    { tiles, tileSize = 256, minzoom, maxzoom, attribution }: RasterOptions,
): StyleSpecification {
    return {
        version: 8,
        sources: {
            [id]: {
                type: 'raster',
                tiles,
                tileSize,
                ...(minzoom !== undefined && { minzoom }),
                ...(maxzoom !== undefined && { maxzoom }),
                ...(attribution !== undefined && { attribution }),
            },
        },
        layers: [{ id, type: 'raster', source: id }],
    };
}

/** A credit line part linking to the provider's own page. */
export const credit = (text: string, href: string): string =>
    `<a href="${href}" target="_blank" rel="noopener noreferrer">${text}</a>`;

export const osmCredit = credit('&copy; OpenStreetMap', 'https://www.openstreetmap.org/copyright');

/** One template per mirror host, e.g. a, b and c. */
export const mirrors = (hosts: string[], template: (host: string) => string): string[] => hosts.map(template);

/** A query string from name → value; placeholders in braces stay readable to the map. */
export function query(parameters: Record<string, string>): string {
    return Object.entries(parameters)
        .map(([name, value]) => `${name}=${value.startsWith('{') ? value : encodeURIComponent(value)}`)
        .join('&');
}
