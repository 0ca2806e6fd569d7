// Colours read from files reach CSS and map paint: only a hex colour may pass, so no file text can add a
// declaration or an address to a style.
import { colorDigits } from 'gpx';

/** The colour as "#rgb" or "#rrggbb" (a file writes it with or without "#"), or undefined for anything else. */
export function hexColor(value: unknown): string | undefined {
    const digits = colorDigits(value);
    return digits === undefined ? undefined : `#${digits}`;
}
