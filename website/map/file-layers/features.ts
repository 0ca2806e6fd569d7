import type { Feature, FeatureCollection, LineString, Point } from 'geojson';
import { ListTrackSegmentItem, ListWaypointsItem, type GPXFile } from 'gpx';
import type { FilterSpecification } from 'maplibre-gl';
import type { SelectionTree } from '../../store/selection/selection-tree';
import { hexColor } from '../../shell/color';
import { getSymbolKey } from '../popups/symbols';

export interface LineProperties {
    color: string;
    width: number;
    opacity: number;
    trackIndex: number;
    segmentIndex: number;
    trackSegmentId: string;
}

export interface WaypointProperties {
    fileId: string;
    waypointIndex: number;
    icon: string;
}

export interface LineDefaults {
    color: string;
    opacity: number;
    width: number;
}

/** Selected lines are drawn this much wider and more opaque. */
const SELECTED_WIDTH_GAIN = 2;
const SELECTED_OPACITY_GAIN = 0.1;

/** One line per track segment, in the file's colours or the defaults; the selected ones stand out. */
export function lineFeatures(
    fileId: string,
    file: GPXFile | undefined,
    defaults: LineDefaults,
    selection: SelectionTree,
): FeatureCollection<LineString, LineProperties> {
    if (!file) return { type: 'FeatureCollection', features: [] };
    const waypointsSelected = selection.hasAnyChildren(new ListWaypointsItem(fileId));
    const features: Feature<LineString, LineProperties>[] = [];
    const geojson = file.toGeoJSON().features as Feature<LineString, Partial<LineProperties>>[];
    let k = 0;
    file.forEachSegment((_segment, trackIndex, segmentIndex) => {
        const feature = geojson[k++];
        const own = feature.properties ?? {};
        let width = own.width || defaults.width;
        let opacity = own.opacity || defaults.opacity;
        if (waypointsSelected || selection.hasAnyParent(new ListTrackSegmentItem(fileId, trackIndex, segmentIndex))) {
            width += SELECTED_WIDTH_GAIN;
            opacity = Math.min(1, opacity + SELECTED_OPACITY_GAIN);
        }
        features.push({
            ...feature,
            properties: {
                ...own,
                color: hexColor(own.color) ?? defaults.color,
                width,
                opacity,
                trackIndex,
                segmentIndex,
                trackSegmentId: `${trackIndex}-${segmentIndex}`,
            },
        });
    });
    return { type: 'FeatureCollection', features };
}

/** The name of the pin image of a waypoint symbol in a colour. */
export const waypointIconId = (symbolKey: string | undefined, color: string): string =>
    `waypoint-${symbolKey ?? 'default'}-${color}`;

/** One point per waypoint; its feature id is its index, so one of them can be moved alone. */
export function waypointFeatures(
    fileId: string,
    file: GPXFile | undefined,
    color: string,
): FeatureCollection<Point, WaypointProperties> {
    return {
        type: 'FeatureCollection',
        features: (file?.wpt ?? []).map((waypoint, waypointIndex) => ({
            type: 'Feature',
            geometry: { type: 'Point', coordinates: [waypoint.getLongitude(), waypoint.getLatitude()] },
            properties: { fileId, waypointIndex, icon: waypointIconId(getSymbolKey(waypoint.sym), color) },
        })),
    };
}

/** Symbol keys of the file's waypoints, each once. */
export function waypointSymbolKeys(file: GPXFile | undefined): (string | undefined)[] {
    return [...new Set((file?.wpt ?? []).map((waypoint) => getSymbolKey(waypoint.sym)))];
}

/** Hidden segments are filtered out, so indices and feature ids stay those of the file. */
export function visibleSegmentsFilter(file: GPXFile): FilterSpecification {
    const visible: string[] = [];
    file.forEachSegment((segment, trackIndex, segmentIndex) => {
        if (!segment._data.hidden) visible.push(`${trackIndex}-${segmentIndex}`);
    });
    return ['in', ['get', 'trackSegmentId'], ['literal', visible]];
}

export function visibleWaypointsFilter(file: GPXFile): FilterSpecification {
    const visible = file.wpt.flatMap((waypoint, index) => (waypoint._data.hidden ? [] : [index]));
    return ['in', ['get', 'waypointIndex'], ['literal', visible]];
}
