// Texts of the avalanche panel that are built from data.
import { avalancheMessages, type AvalancheMessage } from '../messages';

/** The panel's lookup of its texts. */
export type AvalancheText = (key: AvalancheMessage, params?: Record<string, string | number>) => string;

/** The table's label of a problem type, else the type with blanks for underscores. */
export function problemLabel(type: string, text: AvalancheText): string {
    const key = 'problem.' + type;
    return Object.hasOwn(avalancheMessages.en, key) ? text(key as AvalancheMessage) : type.replaceAll('_', ' ');
}

/** km ranges as "3.2–4.0, 5.1". */
export function kmRanges(ranges: [number, number][]): string {
    return ranges
        .map(([from, to]) => (from === to ? from.toFixed(1) : `${from.toFixed(1)}–${to.toFixed(1)}`))
        .join(', ');
}
