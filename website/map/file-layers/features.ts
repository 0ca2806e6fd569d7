import type { FeatureCollection, LineString, Point } from 'geojson';
import {
    ListTrackSegmentItem,
    ListWaypointsItem,
    reversalOf,
    type GPXFile,
    type TrackPoint,
    type TrackSegment,
} from 'gpx';
import type { FilterSpecification, GeoJSONFeatureDiff } from 'maplibre-gl';
import type { SelectionTree } from '../../store/selection/selection-tree';
import { hexColor } from '../../shell/color';
import { getSymbolKey } from '../popups/symbols';
import { lineGeometry } from './line-detail';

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

/** The properties of the file's lines, one per track segment in file order: its colours or the defaults; the selected ones stand out. */
export function lineProperties(
    fileId: string,
    file: GPXFile | undefined,
    defaults: LineDefaults,
    selection: SelectionTree,
): LineProperties[] {
    if (!file) return [];
    const waypointsSelected = selection.hasAnyChildren(new ListWaypointsItem(fileId));
    const properties: LineProperties[] = [];
    file.trk.forEach((track, trackIndex) => {
        const style = track.extensions?.['gpx_style:line'];
        const own = {
            color: style?.['gpx_style:color'] === undefined ? undefined : `#${style['gpx_style:color']}`,
            opacity: style?.['gpx_style:opacity'],
            width: style?.['gpx_style:width'],
        };
        track.trkseg.forEach((_segment, segmentIndex) => {
            let width = own.width || defaults.width;
            let opacity = own.opacity || defaults.opacity;
            if (
                waypointsSelected ||
                selection.hasAnyParent(new ListTrackSegmentItem(fileId, trackIndex, segmentIndex))
            ) {
                width += SELECTED_WIDTH_GAIN;
                opacity = Math.min(1, opacity + SELECTED_OPACITY_GAIN);
            }
            properties.push({
                color: hexColor(own.color) ?? defaults.color,
                width,
                opacity,
                trackIndex,
                segmentIndex,
                trackSegmentId: `${trackIndex}-${segmentIndex}`,
            });
        });
    });
    return properties;
}

/** One line per track segment, in the file's colours or the defaults; the selected ones stand out. */
export function lineFeatures(
    fileId: string,
    file: GPXFile | undefined,
    defaults: LineDefaults,
    selection: SelectionTree,
): FeatureCollection<LineString, LineProperties> {
    return lineCollection(file, lineProperties(fileId, file, defaults, selection));
}

const segmentsOf = (file: GPXFile | undefined): TrackSegment[] => file?.trk.flatMap((track) => track.trkseg) ?? [];

/**
 * One line per track segment with the given properties, at a detail level (see `lineGeometry`); its
 * feature id is its position, so its properties can change alone.
 */
export function lineCollection(
    file: GPXFile | undefined,
    properties: LineProperties[],
    level?: number,
): FeatureCollection<LineString, LineProperties> {
    return {
        type: 'FeatureCollection',
        features: segmentsOf(file).map((segment, id) => ({
            type: 'Feature',
            id,
            geometry: lineGeometry(segment.trkpt, level),
            properties: properties[id],
        })),
    };
}

/** The lines given to the map: the point list each line's geometry was made from, their properties and detail. */
export interface DrawnLines {
    lists: readonly (readonly TrackPoint[])[];
    properties: LineProperties[];
    level?: number;
}

/** The lines of a file as they are drawn once its data is given whole. */
export function wholeDrawnLines(file: GPXFile, properties: LineProperties[], level?: number): DrawnLines {
    return { lists: segmentsOf(file).map((segment) => segment.trkpt), properties, level };
}

/** Whether `later` holds the points of `earlier` reversed, or reversed again, as the model made it. */
function reversedFrom(earlier: readonly TrackPoint[], later: readonly TrackPoint[]): boolean {
    for (let list = reversalOf(later)?.of; list; list = reversalOf(list)?.of) if (list === earlier) return true;
    return false;
}

/**
 * Whether a line drawn from `drawn` shows `points`: the same list, or (`oriented` false: no arrows show
 * the direction) the same points in the other order, which round joins and caps draw alike.
 */
function drawsAs(drawn: readonly TrackPoint[], points: readonly TrackPoint[], oriented: boolean): boolean {
    return drawn === points || (!oriented && (reversedFrom(drawn, points) || reversedFrom(points, drawn)));
}

/** A partial update of the lines and the lines drawn once the map has it. */
export interface LineChanges {
    update: GeoJSONFeatureDiff[];
    drawn: DrawnLines;
}

/**
 * The partial update that turns the drawn lines into those of a version of the file: the geometry of each
 * segment whose line shows other points (a version keeps the point list of a segment it left alone; a
 * reversed segment looks the same unless `oriented`), every geometry when the detail level changed, and the
 * properties that changed. None when the number of lines changed: the whole data is set then.
 */
export function lineChanges(
    drawn: DrawnLines,
    file: GPXFile,
    properties: LineProperties[],
    level?: number,
    oriented = false,
): LineChanges | undefined {
    const after = segmentsOf(file);
    if (drawn.lists.length !== after.length) return undefined;
    const changes = new Map(linePropertyChanges(drawn.properties, properties).map((change) => [change.id, change]));
    const lists = after.map((segment, id) => {
        const list = drawn.lists[id];
        if (level === drawn.level && drawsAs(list, segment.trkpt, oriented)) return list;
        changes.set(id, { ...changes.get(id), id, newGeometry: lineGeometry(segment.trkpt, level) });
        return segment.trkpt;
    });
    return {
        update: [...changes.values()].sort((a, b) => Number(a.id) - Number(b.id)),
        drawn: { lists, properties, level },
    };
}

/** The property changes that turn the drawn lines into the wanted ones, as a partial update of the source. */
export function linePropertyChanges(drawn: LineProperties[], wanted: LineProperties[]): GeoJSONFeatureDiff[] {
    const changes: GeoJSONFeatureDiff[] = [];
    wanted.forEach((properties, id) => {
        const changed = (Object.keys(properties) as (keyof LineProperties)[])
            .filter((key) => drawn[id]?.[key] !== properties[key])
            .map((key) => ({ key, value: properties[key] }));
        if (changed.length > 0) changes.push({ id, addOrUpdateProperties: changed });
    });
    return changes;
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
        if (!segment.hidden) visible.push(`${trackIndex}-${segmentIndex}`);
    });
    return ['in', ['get', 'trackSegmentId'], ['literal', visible]];
}

export function visibleWaypointsFilter(file: GPXFile): FilterSpecification {
    const visible = file.wpt.flatMap((waypoint, index) => (waypoint.hidden ? [] : [index]));
    return ['in', ['get', 'waypointIndex'], ['literal', visible]];
}
