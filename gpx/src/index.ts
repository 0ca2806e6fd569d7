export * from './types';
export { configureGPX, gpxSettings, type GPXSettings } from './settings';
export { GPXTreeNode, GPXTreeBranch, GPXTreeLeaf } from './node';
export { GPXFile, type StyleValues, type FeatureCollection } from './file';
export { Track } from './track';
export { TrackSegment, type LineStringFeature } from './segment';
export { TrackPoint } from './point';
export { Waypoint } from './waypoint';
export { routeToTrack } from './route';
