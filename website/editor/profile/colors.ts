/** Colours of the area under the elevation line, by slope, road surface and road category. */

export function getSlopeColor(slope: number): string {
    const clamped = Math.max(-20, Math.min(20, slope));
    const t = 1 / (1 + Math.exp((-6 * clamped) / 20)) - 0.5;
    const hue = (0.5 - t) * 120;
    const lightness = 90 - Math.abs(t) * 70;
    return `hsl(${fullDecimal(hue)},70%,${fullDecimal(lightness)}%)`;
}

/** A number in plain decimal form, never in exponent notation. */
function fullDecimal(value: number): string {
    const text = String(value);
    return /e/i.test(text) ? value.toFixed(20).replace(/\.?0+$/, '') : text;
}

function table(groups: [string, string[]][]): Record<string, string> {
    const result: Record<string, string> = {};
    for (const [color, keys] of groups) for (const key of keys) result[key] = color;
    return result;
}

export const MISSING_COLOR = '#d1d1d1';

export const surfaceColors: Record<string, string> = table([
    [MISSING_COLOR, ['missing']],
    ['#8c8c8c', ['paved', 'asphalt', 'concrete', 'paving_stones', 'metal']],
    ['#6b443a', ['unpaved', 'wood', 'ground', 'earth', 'mud', 'clay']],
    ['#ffd991', ['cobblestone', 'sett', 'rock', 'stone']],
    ['#ffffa8', ['compacted', 'fine_gravel', 'gravel', 'pebblestone', 'dirt']],
    ['#ffffc4', ['sand']],
    ['#61b55c', ['grass', 'grass_paver']],
]);

export const highwayColors: Record<string, string> = table([
    [MISSING_COLOR, ['missing']],
    ['#ff4d33', ['motorway', 'motorway_link']],
    ['#ff5e4d', ['trunk']],
    ['#ff947f', ['trunk_link']],
    ['#ff6e5c', ['primary', 'primary_link']],
    ['#ff8d7b', ['secondary', 'secondary_link']],
    ['#ffd75f', ['tertiary', 'tertiary_link']],
    ['#f1f2a5', ['unclassified', 'road']],
    ['#73b2ff', ['residential', 'living_street']],
    ['#9c9cd9', ['service', 'rest_area', 'services']],
    ['#a8e381', ['track', 'footway', 'path', 'pedestrian']],
    ['#9de2ff', ['cycleway']],
    ['#e09a4a', ['construction']],
    ['#946f43', ['bridleway']],
    ['#ff0000', ['raceway']],
    ['#474747', ['corridor', 'elevator', 'steps', 'via_ferrata']],
    ['#8545a3', ['bus_stop', 'busway']],
]);

export const sacScaleColors: Record<string, string> = {
    hiking: '#007700',
    mountain_hiking: '#1843ad',
    demanding_mountain_hiking: '#ffff00',
    alpine_hiking: '#ff9233',
    demanding_alpine_hiking: '#ff0000',
    difficult_alpine_hiking: '#000000',
};

export const mtbScaleColors: Record<string, string> = table([
    ['#007700', ['0-', '0', '0+']],
    ['#1843ad', ['1-', '1', '1+']],
    ['#ffff00', ['2-', '2', '2+']],
    ['#ff0000', ['3']],
    ['#00ff00', ['4']],
    ['#000000', ['5']],
    ['#b105eb', ['6']],
]);

const has = (colors: Record<string, string>, key: string | undefined): key is string =>
    key !== undefined && Object.hasOwn(colors, key);

export function surfaceColor(surface: string | undefined): string {
    return has(surfaceColors, surface) ? surfaceColors[surface] : MISSING_COLOR;
}

export function highwayColor(highway: string | undefined): string {
    return has(highwayColors, highway) ? highwayColors[highway] : MISSING_COLOR;
}

export type Fill = string | CanvasPattern;

/** Makes the drawing surface of a pattern tile; none where the page cannot draw. */
export type TileFactory = (
    size: number,
) => { canvas: CanvasImageSource; context: CanvasRenderingContext2D } | undefined;

const browserTile: TileFactory = (size) => {
    if (typeof document === 'undefined') return undefined;
    const canvas = document.createElement('canvas');
    canvas.width = size;
    canvas.height = size;
    const context = canvas.getContext('2d');
    return context ? { canvas, context } : undefined;
};

/** A repeating tile of the fill colour with the SAC scale and MTB scale hatched in crossing directions. */
export function createHatchPattern(
    fill: string,
    sac: string | undefined,
    mtb: string | undefined,
    size = 16,
    width = 4,
    makeTile: TileFactory = browserTile,
): Fill {
    const tile = makeTile(size);
    if (!tile) return fill;
    const { canvas, context } = tile;
    context.fillStyle = fill;
    context.fillRect(0, 0, size, size);
    context.lineWidth = width;
    const d = size / 2;
    const c = width / 2;
    const stroke = (color: string, lines: [number, number, number, number][]) => {
        context.strokeStyle = color;
        context.beginPath();
        for (const [x0, y0, x1, y1] of lines) {
            context.moveTo(x0, y0);
            context.lineTo(x1, y1);
        }
        context.stroke();
    };
    if (sac) {
        stroke(sac, [
            [d - c, -c, size + c, d + c],
            [-c, d - c, d + c, size + c],
        ]);
    }
    if (mtb) {
        stroke(mtb, [
            [d - c, size + c, size + c, d - c],
            [-c, d + c, d + c, -c],
        ]);
    }
    return context.createPattern(canvas, 'repeat') ?? fill;
}

const patterns = new Map<string, Fill>();

/** The highway colour, hatched by the difficulty scales the point carries; patterns are built once. */
export function highwayFill(extensions: Record<string, string> | undefined, makeTile: TileFactory = browserTile): Fill {
    const color = highwayColor(extensions?.highway);
    const sacValue = extensions?.sac_scale;
    const mtbValue = extensions?.mtb_scale;
    if (sacValue === undefined && mtbValue === undefined) return color;
    const key = [color, sacValue, mtbValue].filter((part) => part !== undefined).join('-');
    let pattern = patterns.get(key);
    if (pattern === undefined) {
        const sac = has(sacScaleColors, sacValue) ? sacScaleColors[sacValue] : undefined;
        const mtb = has(mtbScaleColors, mtbValue) ? mtbScaleColors[mtbValue] : undefined;
        pattern = createHatchPattern(color, sac, mtb, 16, 4, makeTile);
        patterns.set(key, pattern);
    }
    return pattern;
}
