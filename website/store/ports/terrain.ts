import { getElevation, type Located } from 'gpx';

// Elevations of positions from terrain tiles. By default the model's terrain lookup with the tile source
// the map installs (`setTerrainTileSource`); tests install lookups of their own. An unknown elevation (no
// tile) is undefined, never 0 m.

export type ElevationLookup = (points: readonly Located[]) => Promise<(number | undefined)[]>;

const modelLookup: ElevationLookup = (points) => getElevation(points);

let implementation: ElevationLookup = modelLookup;

export function provideElevationLookup(lookup: ElevationLookup | undefined): void {
    implementation = lookup ?? modelLookup;
}

export function lookUpElevations(points: readonly Located[]): Promise<(number | undefined)[]> {
    return implementation(points);
}
