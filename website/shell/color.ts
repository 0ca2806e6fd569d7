// Colours read from files reach CSS and map paint: only a hex colour may pass, so no file text can add a
// declaration or an address to a style.
const HEX_COLOR = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i;

/** The colour as "#rgb" or "#rrggbb" (a file writes it with or without "#"), or undefined for anything else. */
export function hexColor(value: unknown): string | undefined {
    if (typeof value !== 'string') return undefined;
    const match = HEX_COLOR.exec(value.trim());
    return match ? `#${match[1]}` : undefined;
}
