// The bulletins of a day where a route goes, the danger map of a box, and the bulletins kept for offline use.
import type { Feature, FeatureCollection, MultiPolygon, Polygon } from 'geojson';
import { dangerLevelColors, maxDangerLevel, type Bulletin } from './caaml';
import {
    avalancheRegionNames,
    microRegionContains,
    regionsOfBox,
    regionsOfPoints,
    type Box,
    type MicroRegion,
} from './regions';
import { bulletinsOf, microRegionsOf } from './sources';

/** A micro-region met by a route, with the bulletin that covers it. */
export interface BulletinRegion {
    regionID: string;
    name: string;
    bulletin: Bulletin;
    level: number;
    feature: MicroRegion;
}

export interface BulletinLookup {
    /** The micro-regions the route crosses, in the order first met. */
    regions: BulletinRegion[];
    /** The micro-region with a bulletin at a point, if any. */
    at(lat: number, lon: number): BulletinRegion | undefined;
    /** Regions whose micro-regions or bulletins could not be loaded (asked again next time). */
    failed: string[];
}

interface Pair {
    feature: MicroRegion;
    bulletin: Bulletin | undefined;
}

/** Every micro-region of the region with the first bulletin that names it. */
async function regionPairs(region: string, date: string, language: string): Promise<Pair[]> {
    const pending = bulletinsOf(region, date, language);
    const features = await microRegionsOf(region).catch((error: unknown) => {
        pending.catch(() => undefined);
        throw error;
    });
    // A region without micro-regions shows nothing, whatever became of its bulletins.
    if (features.length === 0) {
        pending.catch(() => undefined);
        return [];
    }
    const bulletins = await pending;
    return features.map((feature) => ({
        feature,
        bulletin: bulletins.find((b) => b.regions?.some((r) => r.regionID === feature.properties?.id)),
    }));
}

/** The pairs of every region, in region order, with the regions that failed. */
async function pairsOf(regions: string[], date: string, language: string) {
    const settled = await Promise.allSettled(regions.map((region) => regionPairs(region, date, language)));
    const pairs = settled.flatMap((result) => (result.status === 'fulfilled' ? result.value : []));
    const failed = regions.filter((_, i) => settled[i].status === 'rejected');
    return { pairs, failed };
}

function bulletinRegion({ feature, bulletin }: Pair & { bulletin: Bulletin }): BulletinRegion {
    const regionID = feature.properties.id;
    const named = bulletin.regions?.find((r) => r.regionID === regionID)?.name;
    return {
        regionID,
        name: named || avalancheRegionNames[regionID] || regionID,
        bulletin,
        level: maxDangerLevel(bulletin),
        feature,
    };
}

export async function bulletinsAlongRoute(
    samples: { lat: number; lon: number }[],
    date: string,
    language: string,
): Promise<BulletinLookup> {
    const { pairs, failed } = await pairsOf(regionsOfPoints(samples), date, language);
    const made = new Map<Pair, BulletinRegion>();
    const regions: BulletinRegion[] = [];
    let collecting = true;
    const at = (lat: number, lon: number): BulletinRegion | undefined => {
        for (const pair of pairs) {
            if (!pair.bulletin || !microRegionContains(pair.feature, lon, lat)) continue;
            let region = made.get(pair);
            if (!region) {
                region = bulletinRegion(pair as Pair & { bulletin: Bulletin });
                made.set(pair, region);
                if (collecting) regions.push(region);
            }
            return region;
        }
        return undefined;
    };
    const step = Math.max(1, Math.floor(samples.length / 300));
    for (let i = 0; i < samples.length; i += step) at(samples[i].lat, samples[i].lon);
    if (samples.length > 0) at(samples[samples.length - 1].lat, samples[samples.length - 1].lon);
    collecting = false;
    return { regions, at, failed };
}

export type DangerFeature = Feature<Polygon | MultiPolygon, { id: string; level: number; color: string }>;

/** The micro-regions of the box with a danger level on the day, coloured by level. */
export async function dangerMapOfDay(
    box: Box,
    date: string,
    language: string,
): Promise<FeatureCollection<Polygon | MultiPolygon, DangerFeature['properties']>> {
    const wide = box[2] - box[0] >= 6;
    const regions = regionsOfBox(box).filter((region) => region !== 'ES' || !wide);
    const { pairs } = await pairsOf(regions, date, language);
    const features: DangerFeature[] = [];
    for (const { feature, bulletin } of pairs) {
        const level = bulletin ? maxDangerLevel(bulletin) : 0;
        if (level === 0) continue;
        const id = feature.properties.id;
        features.push({
            type: 'Feature',
            geometry: feature.geometry,
            properties: { id, level, color: dangerLevelColors[level] },
        });
    }
    return { type: 'FeatureCollection', features };
}

/** Loads (and so stores) the micro-regions of the box and their bulletins of every date; gives the region ids. */
export async function preloadAvalancheBulletins(box: Box, dates: string[], language: string): Promise<string[]> {
    const regions = regionsOfBox(box);
    await Promise.allSettled(
        regions.flatMap((region) => [
            microRegionsOf(region),
            ...dates.map((date) => bulletinsOf(region, date, language)),
        ]),
    );
    return regions;
}
