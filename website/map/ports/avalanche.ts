// The offline download asks the avalanche tool to keep its regions and bulletins for an area; the tool
// installs its loader with `provideAvalanchePreload` (nothing is kept until it does).
import type { Bounds } from '../offline/tiling';

/** Loads (and thereby stores) the avalanche regions and bulletins of the box for the given local dates. */
export type AvalanchePreload = (bounds: Bounds, dates: string[], language: string) => Promise<void>;

let implementation: AvalanchePreload = async () => {};

export function provideAvalanchePreload(preload: AvalanchePreload): void {
    implementation = preload;
}

export function preloadAvalancheBulletins(bounds: Bounds, dates: string[], language: string): Promise<void> {
    return implementation(bounds, dates, language);
}
