// The small texts of a project's route rows: what a route measures, and how a plan-B variant differs
// from its main route.
import type { CloudRoute } from '../../cloud/types';

const MINUS = '\u2212';

/** A difference with its sign: "+" above zero, "−" below, "±" when it rounds to zero. */
export function signedDifference(value: number, decimals: number): string {
    const rounded = Number(Math.abs(value).toFixed(decimals));
    const sign = rounded === 0 ? '±' : value > 0 ? '+' : MINUS;
    return `${sign}${rounded.toFixed(decimals)}`;
}

/** "(−2.3 km, +120 m vs main)": a variant against its main route; a missing value counts as 0. */
export function variantDifference(variant: CloudRoute, main: CloudRoute, vsText: string): string {
    const distance = (variant.distance_km ?? 0) - (main.distance_km ?? 0);
    const gain = (variant.gain_m ?? 0) - (main.gain_m ?? 0);
    return `(${signedDifference(distance, 1)} km, ${signedDifference(gain, 0)} m ${vsText})`;
}

/** The main route of a variant, when it is still in the list. */
export function mainRouteOf(route: CloudRoute, routes: readonly CloudRoute[]): CloudRoute | undefined {
    return route.variant_of ? routes.find((other) => other.id === route.variant_of) : undefined;
}

/** "12.3 km · +450 m", then the difference for a variant whose main route is in the list. */
export function routeLine(route: CloudRoute, routes: readonly CloudRoute[], vsText: string): string {
    const parts: string[] = [];
    if (route.distance_km !== null) parts.push(`${route.distance_km.toFixed(1)} km`);
    if (route.gain_m !== null) parts.push(`+${Math.round(route.gain_m)} m`);
    const line = parts.join(' · ');
    const main = mainRouteOf(route, routes);
    if (!main) return line;
    const difference = variantDifference(route, main, vsText);
    return line === '' ? difference : `${line} ${difference}`;
}

/** The routes a row may become a variant of: every other route that is not itself a variant (and its own). */
export function mainRouteChoices(route: CloudRoute, routes: readonly CloudRoute[]): CloudRoute[] {
    return routes.filter(
        (other) => other.id !== route.id && (other.variant_of === null || other.id === route.variant_of),
    );
}
