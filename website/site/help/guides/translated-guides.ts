import type { GuideId } from '../guide-tree';

/** The guides of this folder written in English, Catalan and Spanish, in reading order. */
export const translatedGuides: GuideId[] = [
    'menu',
    'menu/file',
    'menu/edit',
    'menu/view',
    'menu/settings',
    'planner',
    'planner/ai',
    'planner/weather',
    'planner/avalanche',
    'planner/stages',
    'planner/compare',
    'planner/my-tracks',
    'planner/sheet',
    'planner/publish',
    'projects',
    'projects/account',
    'projects/sharing',
    'projects/trip',
    'projects/offline',
    'map-controls',
    'gpx',
    'integration',
    'faq',
];
