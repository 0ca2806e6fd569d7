// The record a browser extension hands over for one of its overlays, checked and copied: nothing of the
// caller's object is kept, so later changes on its side cannot reach the catalogue or the settings.

export interface ExtensionOverlay {
    /** The extension's name; its overlays are grouped under it in the menus. */
    extensionName: string;
    /** The extension's own id of the overlay (prefixed once registered). */
    id: string;
    /** Text shown in the menus. */
    name: string;
    /** Raster tile URL templates, at least one. */
    tileUrls: string[];
    /** Highest zoom of the tiles; 22 when absent. */
    maxZoom?: number;
}

export const MISSING_FIELDS_ERROR = 'Overlay must have an extensionName, id, name, and at least one tile URL.';
export const RESERVED_NAME_ERROR =
    'Overlay extensionName and id must not be "__proto__", "constructor" or "prototype".';
export const TILE_URL_ERROR = 'Overlay tile URLs must be http or https addresses.';

// Names that would reach an object's prototype when used as keys of the layer trees.
const RESERVED_NAMES = new Set(['__proto__', 'constructor', 'prototype']);

const nonEmptyText = (value: unknown): value is string => typeof value === 'string' && value !== '';

/** True for an http or https template; its placeholders ({z}, {bbox-epsg-3857}, ...) are not part of the check. */
export function isWebTileTemplate(template: string): boolean {
    try {
        const { protocol } = new URL(template.replace(/\{[^{}]*\}/g, '0'));
        return protocol === 'http:' || protocol === 'https:';
    } catch {
        return false;
    }
}

/** A checked copy of what the extension passed; fails before anything is registered. */
export function copyOverlayRecord(given: unknown): ExtensionOverlay {
    const record = (given ?? {}) as Record<string, unknown>;
    const { extensionName, id, name, tileUrls, maxZoom } = record;
    if (
        !nonEmptyText(extensionName) ||
        !nonEmptyText(id) ||
        !nonEmptyText(name) ||
        !Array.isArray(tileUrls) ||
        tileUrls.length === 0
    ) {
        throw new Error(MISSING_FIELDS_ERROR);
    }
    if (RESERVED_NAMES.has(extensionName) || RESERVED_NAMES.has(id)) throw new Error(RESERVED_NAME_ERROR);
    if (!tileUrls.every((url) => typeof url === 'string' && isWebTileTemplate(url))) throw new Error(TILE_URL_ERROR);
    return {
        extensionName,
        id,
        name,
        tileUrls: [...tileUrls],
        ...(typeof maxZoom === 'number' && Number.isFinite(maxZoom) && { maxZoom }),
    };
}
