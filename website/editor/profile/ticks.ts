// Axis labels of the elevation profile. Chart.js picks round tick values; on a short or flat track they
// are closer together than a fixed number of decimals can tell apart, so the decimals follow the ticks.
import { formatNumber } from '../../shell/units';

const MAX_DECIMALS = 6;

/**
 * Decimals for the labels of an axis: the fewest that write the ticks' step exactly (the ends may be the
 * data's own bounds, so they do not count), then more while two labels would still read the same.
 */
export function tickDecimals(ticks: readonly number[]): number {
    const values = ticks.filter(Number.isFinite);
    const gaps = values.slice(1).map((value, k) => Math.abs(value - values[k]));
    const step = Math.max(0, ...(gaps.length > 2 ? gaps.slice(1, -1) : gaps));
    let decimals = 0;
    if (step > 0) {
        while (decimals < MAX_DECIMALS && !writesExactly(step, decimals)) decimals++;
    }
    while (decimals < MAX_DECIMALS && new Set(values.map((value) => value.toFixed(decimals))).size < values.length) {
        decimals++;
    }
    return decimals;
}

function writesExactly(value: number, decimals: number): boolean {
    const scale = 10 ** decimals;
    return Math.abs(Math.round(value * scale) / scale - value) <= value * 1e-6;
}

/** The values of the ticks Chart.js hands to a label callback. */
export const tickValues = (ticks: readonly { value: number }[]): number[] => ticks.map((tick) => tick.value);

const withoutZeroDecimals = (text: string): string => text.replace(/\.0+$/, '');

/** Tick label of an axis, in the user's unit already; a whole number is written without decimals. */
export function axisTick(value: number, unitLabel: string, decimals = 1): string {
    return `${withoutZeroDecimals(formatNumber(value, decimals))} ${unitLabel}`;
}
