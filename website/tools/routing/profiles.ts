// The engine and engine profile behind each value of the routing-profile setting.
import type { RoutingProfile } from '../../store/settings/app-settings';

export type RoutingEngine = 'graphhopper' | 'brouter';

export interface EngineProfile {
    engine: RoutingEngine;
    profile: string;
}

/** Key order is the order of the activity list in the routing panel. */
export const routingProfiles: Record<RoutingProfile, EngineProfile> = {
    bike: { engine: 'graphhopper', profile: 'bike' },
    racing_bike: { engine: 'graphhopper', profile: 'racingbike' },
    gravel_bike: { engine: 'graphhopper', profile: 'gravelbike' },
    mountain_bike: { engine: 'graphhopper', profile: 'mtb' },
    foot: { engine: 'graphhopper', profile: 'foot' },
    motorcycle: { engine: 'graphhopper', profile: 'motorbike' },
    water: { engine: 'brouter', profile: 'river' },
    railway: { engine: 'brouter', profile: 'rail' },
};

/** BRouter profiles standing in for GraphHopper ones while no GraphHopper server is configured. */
export const brouterFallbackProfiles: Record<string, string> = {
    bike: 'trekking',
    racingbike: 'fastbike',
    gravelbike: 'gravel',
    mtb: 'mtb',
    foot: 'hiking-mountain',
    motorbike: 'car-fast',
};

export interface CustomModel {
    priority: { if: string; multiply_by: string }[];
}

const avoiding = (condition: string): CustomModel => ({ priority: [{ if: condition, multiply_by: '0.0' }] });

/** GraphHopper custom models that keep a route off private roads. */
export const privateRoadModels: Record<string, CustomModel> = {
    bike: avoiding('bike_road_access == PRIVATE'),
    racingbike: avoiding('bike_road_access == PRIVATE'),
    gravelbike: avoiding('bike_road_access == PRIVATE'),
    mtb: avoiding('bike_road_access == PRIVATE'),
    foot: avoiding('foot_road_access == PRIVATE'),
    motorbike: avoiding('road_access == PRIVATE'),
};

export function engineProfileOf(key: string): EngineProfile {
    return Object.hasOwn(routingProfiles, key) ? routingProfiles[key as RoutingProfile] : routingProfiles.bike;
}
