// Planning of an offline area: the tile addresses of every source the map shows over the area's shape,
// the terrain tiles when asked, and the style-level resources (tile descriptions, glyph ranges, sprites).
import { terrainTilesUrl } from '../../settings/build';
import { fillTemplate, shapeTiles, type OfflineAreaShape, type TileScheme } from './tiling';

export interface OfflineAreaPlan {
    tiles: string[];
    resources: string[];
    /** Source ids planned, plus "terrain" when the terrain tiles were added on their own. */
    layers: string[];
    /** Estimated bytes. */
    estimate: number;
}

/** What planning reads of the map: its current style and the live source objects. */
export interface PlanningMap {
    getStyle(): PlannedStyle | undefined;
    getSource(id: string): unknown;
}

interface PlannedStyle {
    sources?: Record<string, unknown>;
    layers?: { layout?: Record<string, unknown> }[];
    glyphs?: unknown;
    sprite?: unknown;
}

interface SourceLike {
    type?: string;
    tiles?: unknown;
    url?: unknown;
    minzoom?: number;
    maxzoom?: number;
    scheme?: TileScheme;
}

export interface PlanOptions {
    terrain: boolean;
    /** The interface language: the map's labels are drawn in it, so its scripts' glyphs are needed too. */
    language?: string;
    /** The terrain tile template of the build. */
    terrainTemplate?: string;
}

/** Areas above this many tiles are not downloaded. */
export const MAX_AREA_TILES = 120_000;
export const MIN_DOWNLOAD_ZOOM = 6;
const TERRAIN_MAX_ZOOM = 15;
const SEPARATE_TERRAIN_MIN_ZOOM = 10;
const TERRAIN_TILE_BYTES = 110_000;
const TILE_BYTES: Record<string, number> = { vector: 35_000, raster: 25_000, 'raster-dem': TERRAIN_TILE_BYTES };
const OTHER_TILE_BYTES = 30_000;
const PLANNED_TYPES = new Set(['raster', 'vector', 'raster-dem']);
const SPRITE_SUFFIXES = ['.json', '.png', '@2x.json', '@2x.png'];

const range = (first: number, last: number) =>
    Array.from({ length: last - first + 1 }, (_, i) => `${256 * (first + i)}-${256 * (first + i) + 255}`);
const LATIN_GLYPH_RANGES = ['0-255', '256-511', '512-767', '768-1023', '8192-8447', '8448-8703'];
// Label scripts beyond Latin, by language: Cyrillic; CJK punctuation, the unified ideographs and full-width forms.
const SCRIPT_GLYPH_RANGES: Record<string, string[]> = {
    uk: range(4, 5),
    zh: [...range(0x30, 0x30), ...range(0x4e, 0x9f), ...range(0xff, 0xff)],
};

export function glyphRanges(language = 'en'): string[] {
    return [...LATIN_GLYPH_RANGES, ...(SCRIPT_GLYPH_RANGES[language.split('-')[0]] ?? [])];
}

// Street-level imagery coverage is looked at where one stands, never worth a bulk copy.
function isStreetLevelCoverage(id: string, templates: string[]): boolean {
    return id === 'mapillary' || templates.some((t) => /mapillary|\/mly1_/i.test(t));
}

// Only web addresses can be fetched; the program's own tiles and WMS-style addresses are left out.
function downloadableTemplates(tiles: unknown): string[] {
    if (!Array.isArray(tiles)) return [];
    return tiles.filter(
        (t): t is string =>
            typeof t === 'string' && /^https?:\/\//i.test(t) && !t.includes('{bbox') && !t.includes('{quadkey}'),
    );
}

function fontStacks(style: PlannedStyle): string[] {
    const stacks = new Set<string>();
    for (const layer of style.layers ?? []) {
        const font = layer.layout?.['text-font'];
        if (Array.isArray(font) && font.length > 0 && font.every((f) => typeof f === 'string'))
            stacks.add(font.join(','));
    }
    return [...stacks];
}

function spriteUrls(sprite: unknown): string[] {
    if (typeof sprite === 'string') return [sprite];
    if (Array.isArray(sprite))
        return sprite
            .map((entry) => (entry as { url?: unknown })?.url)
            .filter((u): u is string => typeof u === 'string');
    return [];
}

export function planOfflineArea(
    map: PlanningMap,
    shape: OfflineAreaShape,
    minZoom: number,
    maxZoom: number,
    options: PlanOptions,
): OfflineAreaPlan {
    const style = map.getStyle() ?? {};
    const terrainTemplate = options.terrainTemplate ?? terrainTilesUrl;
    const tiles: string[] = [];
    const resources: string[] = [];
    const layers: string[] = [];
    let estimate = 0;
    let terrainTemplateUsed = false;

    /** Appends the tiles of the zooms from..to and gives how many were appended. */
    const appendZooms = (template: string, from: number, to: number, scheme?: TileScheme): number => {
        const before = tiles.length;
        for (let z = from; z <= to; z++) {
            for (const [x, y] of shapeTiles(shape, z)) tiles.push(fillTemplate(template, z, x, y, scheme));
        }
        return tiles.length - before;
    };

    for (const [id, declared] of Object.entries(style.sources ?? {}) as [string, SourceLike][]) {
        const source = (map.getSource(id) as SourceLike | undefined) ?? declared;
        const type = source.type ?? declared.type ?? '';
        if (!PLANNED_TYPES.has(type)) continue;
        const templates = downloadableTemplates(source.tiles ?? declared.tiles);
        if (templates.length === 0 || isStreetLevelCoverage(id, templates)) continue;
        const template = templates[0];
        const isTerrain = template === terrainTemplate || type === 'raster-dem';
        if (isTerrain && !options.terrain) continue;
        if (typeof declared.url === 'string') resources.push(declared.url);
        terrainTemplateUsed ||= template === terrainTemplate;
        const from = Math.max(minZoom, source.minzoom ?? 0);
        const to = Math.min(maxZoom, isTerrain ? TERRAIN_MAX_ZOOM : Infinity, source.maxzoom ?? 22);
        const appended = appendZooms(template, from, to, source.scheme ?? declared.scheme);
        estimate += appended * (TILE_BYTES[type] ?? OTHER_TILE_BYTES);
        layers.push(id);
    }

    if (options.terrain && !terrainTemplateUsed) {
        const from = Math.max(minZoom, SEPARATE_TERRAIN_MIN_ZOOM);
        estimate += appendZooms(terrainTemplate, from, Math.min(maxZoom, TERRAIN_MAX_ZOOM)) * TERRAIN_TILE_BYTES;
        layers.push('terrain');
    }

    if (typeof style.glyphs === 'string') {
        for (const stack of fontStacks(style)) {
            for (const glyphRange of glyphRanges(options.language)) {
                resources.push(style.glyphs.replace('{fontstack}', stack).replace('{range}', glyphRange));
            }
        }
    }
    for (const sprite of spriteUrls(style.sprite))
        for (const suffix of SPRITE_SUFFIXES) resources.push(sprite + suffix);

    return { tiles: [...new Set(tiles)], resources: [...new Set(resources)], layers, estimate };
}

export function isPlanTooLarge(plan: OfflineAreaPlan): boolean {
    return plan.tiles.length > MAX_AREA_TILES;
}
