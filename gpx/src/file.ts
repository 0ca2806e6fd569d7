import { immerable } from 'immer';
import { deepCopy } from './copy';
import { GPXTreeBranch } from './node';
import type { TrackPoint } from './point';
import { isListed, replaceRange } from './range';
import { routeToTrack } from './route';
import { editPointLists, isInBounds, type LineStringFeature, type TrackSegment } from './segment';
import { gpxSettings } from './settings';
import { GPXStatisticsGroup } from './statistics';
import { changeSegmentTimestamps, createSegmentArtificialTimestamps, reverseChildren, selectIndex } from './timestamps';
import { stripHash, Track } from './track';
import type {
    AuthorType,
    Bounds,
    ExcludeKey,
    FileStyle,
    GPXFileData,
    GPXFileType,
    LineStyleExtension,
    MetadataType,
} from './types';
import { Waypoint } from './waypoint';

/** The distinct colours ("#" + hex), opacities and widths of a file's tracks, in track order. */
export interface StyleValues {
    color: string[];
    opacity: number[];
    width: number[];
}

/** The file's segments as GeoJSON lines. */
export interface FeatureCollection {
    type: 'FeatureCollection';
    features: LineStringFeature[];
}

function siteAuthor(): AuthorType {
    const { siteName, siteUrl } = gpxSettings();
    return { name: siteName, link: { attributes: { href: siteUrl } } };
}

function isRecord(value: unknown): value is Record<string, unknown> {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/**
 * A GPX document: its metadata, waypoints and tracks (routes are read as tracks). Positions are in degrees
 * (WGS 84), elevations in metres, times UTC; statistics use metres, seconds and km/h as documented there.
 * Instances are immerable: edit them inside `produce`.
 */
export class GPXFile extends GPXTreeBranch<Track, GPXFileData> {
    static [immerable] = true;

    attributes: Record<string, string>;
    metadata: MetadataType;
    wpt: Waypoint[];
    trk: Track[];

    /** Without data: an empty document with one track of one empty segment. */
    constructor(gpx?: GPXFileType | GPXFile) {
        super();
        if (!gpx) {
            this.attributes = {};
            this.metadata = {};
            this.wpt = [];
            this.trk = [new Track()];
            return;
        }
        this.attributes = { ...gpx.attributes };
        this.metadata = { ...gpx.metadata };
        // The file's own author stays; the program names itself only where the file names nobody.
        if (!isRecord(this.metadata.author)) this.metadata.author = siteAuthor();
        this.wpt = (gpx.wpt ?? []).map((waypoint, index) => new Waypoint(waypoint, index));
        this.trk = (gpx.trk ?? []).map((track) => new Track(track));
        if ('rte' in gpx && gpx.rte) for (const route of gpx.rte) this.trk.push(routeToTrack(route));
        // Only a freshly read file takes its tracks' common style: a stored or copied document already
        // carries its own, and deriving again would spread one track's colour to its siblings.
        if (gpx._data) this._data = deepCopy(gpx._data);
        else this.deriveStyle();
        this.trk.forEach((track, trackIndex) => {
            track._data.trackIndex = trackIndex;
            track.trkseg.forEach((segment, segmentIndex) => {
                segment._data.trackIndex = trackIndex;
                segment._data.segmentIndex = segmentIndex;
            });
        });
    }

    /** The common style is every style value on which all styled tracks agree. */
    private deriveStyle(): void {
        const values = this.getStyle();
        const style: LineStyleExtension = {};
        if (values.color.length === 1) style['gpx_style:color'] = values.color[0];
        if (values.opacity.length === 1) style['gpx_style:opacity'] = values.opacity[0];
        if (values.width.length === 1) style['gpx_style:width'] = values.width[0];
        if (Object.keys(style).length > 0) this.setStyle(style);
    }

    /** The id of the open document (as "gpx-3"), stored with it; none before it is opened. */
    get id(): string | undefined {
        return this._data.id;
    }

    set id(id: string | undefined) {
        if (id === undefined) delete this._data.id;
        else this._data.id = id;
    }

    /** All the file's waypoints are hidden. */
    get hiddenWaypoints(): boolean {
        return this._data.hiddenWpt === true;
    }

    /** The line style all tracks share (colour as six hex digits without "#", opacity 0 to 1, width in pixels). */
    get sharedStyle(): Readonly<FileStyle> | undefined {
        return this._data.style;
    }

    get children(): readonly Track[] {
        return this.trk;
    }

    getSegment(trackIndex: number, segmentIndex: number): TrackSegment {
        return this.trk[trackIndex].trkseg[segmentIndex];
    }

    forEachSegment(callback: (segment: TrackSegment, trackIndex: number, segmentIndex: number) => void): void {
        this.trk.forEach((track, trackIndex) =>
            track.trkseg.forEach((segment, segmentIndex) => callback(segment, trackIndex, segmentIndex)),
        );
    }

    replaceTracks(start: number, end: number, tracks: Track[]): void {
        const style = this._data.style;
        if (style) {
            for (const track of tracks) {
                track.setStyle(
                    {
                        'gpx_style:color': style.color,
                        'gpx_style:opacity': style.opacity,
                        'gpx_style:width': style.width,
                    },
                    false,
                );
            }
        }
        this.trk = replaceRange(this.trk, start, end, tracks);
    }

    replaceTrackSegments(trackIndex: number, start: number, end: number, segments: TrackSegment[]): void {
        this.trk[trackIndex].replaceTrackSegments(start, end, segments);
    }

    replaceTrackPoints(
        trackIndex: number,
        segmentIndex: number,
        start: number,
        end: number,
        points: TrackPoint[],
        speed?: number,
        startTime?: Date,
    ): void {
        this.trk[trackIndex].replaceTrackPoints(segmentIndex, start, end, points, speed, startTime);
    }

    /** Every segment's statistics in document order. */
    getStatistics(): GPXStatisticsGroup<TrackPoint> {
        const group = new GPXStatisticsGroup<TrackPoint>();
        this.forEachSegment((segment) => group.add(segment.getStatistics()));
        return group;
    }

    _reverse(oldEnd?: Date, newStart?: Date): void {
        this.trk = reverseChildren(this, this.trk, oldEnd, newStart);
    }

    reverse(): void {
        this._reverse(this.getEndTimestamp(), this.getStartTimestamp());
    }

    reverseTrack(trackIndex: number): void {
        this.trk[trackIndex]._reverse();
    }

    reverseTrackSegment(trackIndex: number, segmentIndex: number): void {
        this.trk[trackIndex].reverseTrackSegment(segmentIndex);
    }

    roundTrip(): void {
        for (const track of this.trk) track.roundTrip();
    }

    roundTripTrack(trackIndex: number): void {
        this.trk[trackIndex].roundTrip();
    }

    roundTripTrackSegment(trackIndex: number, segmentIndex: number): void {
        this.trk[trackIndex].roundTripTrackSegment(segmentIndex);
    }

    /** The segment index applies within each processed track. */
    private processedSegments(trackIndex?: number, segmentIndex?: number): TrackSegment[] {
        return selectIndex(this.trk, trackIndex).flatMap((track) => selectIndex(track.trkseg, segmentIndex));
    }

    changeTimestamps(
        startTime: Date,
        speed: number | undefined,
        ratio: number,
        trackIndex?: number,
        segmentIndex?: number,
    ): void {
        editPointLists(this.processedSegments(trackIndex, segmentIndex), (lists) =>
            changeSegmentTimestamps(lists, startTime, speed, ratio),
        );
    }

    createArtificialTimestamps(startTime: Date, totalTime: number, trackIndex?: number, segmentIndex?: number): void {
        editPointLists(this.processedSegments(trackIndex, segmentIndex), (lists) =>
            createSegmentArtificialTimestamps(lists, startTime, totalTime),
        );
    }

    replaceWaypoints(start: number, end: number, waypoints: Waypoint[]): void {
        this.wpt = replaceRange(this.wpt, start, end, waypoints);
    }

    /** Keeps the points start..end counted over the listed tracks (all points of each) in order. */
    crop(start: number, end: number, trackIndices?: number[], segmentIndices?: number[]): void {
        const kept: Track[] = [];
        this.trk.forEach((track, index) => {
            if (!isListed(trackIndices, index)) {
                kept.push(track);
                return;
            }
            const count = track.getNumberOfTrackPoints();
            if (start < count && end >= 0) {
                if (start > 0 || end < count - 1) {
                    track.crop(Math.max(0, start), Math.min(count - 1, end), segmentIndices);
                }
                kept.push(track);
            }
            start -= count;
            end -= count;
        });
        this.trk = kept;
    }

    clean(
        bounds: Bounds,
        inside: boolean,
        deleteTrackPoints: boolean,
        deleteWaypoints: boolean,
        trackIndices?: number[],
        segmentIndices?: number[],
        waypointIndices?: number[],
    ): void {
        if (deleteTrackPoints) {
            this.trk = this.trk.filter((track, index) => {
                if (!isListed(trackIndices, index)) return true;
                track.clean(bounds, inside, segmentIndices);
                return track.getNumberOfTrackPoints() > 0;
            });
        }
        if (deleteWaypoints) {
            this.wpt = this.wpt.filter(
                (waypoint, index) =>
                    !isListed(waypointIndices, index) || isInBounds(waypoint.attributes, bounds) !== inside,
            );
        }
    }

    /**
     * Gives the listed points, then the listed waypoints, the next values of `elevations`, in document
     * order. The values used are taken off the front of the list, so one list can serve several files.
     */
    /** An unknown elevation (undefined, such as from a terrain tile that could not be had) keeps the existing one. */
    addElevation(
        elevations: (number | undefined)[],
        trackIndices?: number[],
        segmentIndices?: number[],
        waypointIndices?: number[],
    ): void {
        let used = 0;
        const give = (target: { ele?: number }) => {
            if (used >= elevations.length) return;
            const elevation = elevations[used++];
            if (elevation !== undefined) target.ele = elevation;
        };
        this.trk.forEach((track, trackIndex) => {
            if (!isListed(trackIndices, trackIndex)) return;
            track.trkseg.forEach((segment, segmentIndex) => {
                if (!isListed(segmentIndices, segmentIndex)) return;
                for (const point of segment.trkpt) give(point);
            });
        });
        this.wpt.forEach((waypoint, index) => {
            if (isListed(waypointIndices, index)) give(waypoint);
        });
        elevations.splice(0, used);
    }

    /** Collects each distinct, non-zero style value of the tracks. */
    getStyle(defaultColor?: string): StyleValues {
        const values: StyleValues = { color: [], opacity: [], width: [] };
        for (const track of this.trk) {
            const style = track.getStyle();
            if (!style) continue;
            const color = style['gpx_style:color'];
            const opacity = style['gpx_style:opacity'];
            const width = style['gpx_style:width'];
            if (color && !values.color.includes(color)) values.color.push(color);
            if (opacity && !values.opacity.includes(opacity)) values.opacity.push(opacity);
            if (width && !values.width.includes(width)) values.width.push(width);
        }
        if (values.color.length === 0 && defaultColor !== undefined) values.color = [defaultColor];
        return values;
    }

    setStyle(style: LineStyleExtension): void {
        for (const track of this.trk) track.setStyle(style);
        const fileStyle: FileStyle = { ...this._data.style };
        const color = style['gpx_style:color'];
        if (color) fileStyle.color = stripHash(color);
        if (style['gpx_style:opacity']) fileStyle.opacity = style['gpx_style:opacity'];
        if (style['gpx_style:width']) fileStyle.width = style['gpx_style:width'];
        this._data.style = fileStyle;
    }

    setHidden(hidden: boolean, trackIndices?: number[], segmentIndices?: number[]): void {
        let othersHidden = true;
        this.trk.forEach((track, index) => {
            if (isListed(trackIndices, index)) track.setHidden(hidden, segmentIndices);
            else if (!track._data.hidden) othersHidden = false;
        });
        if (trackIndices === undefined && segmentIndices === undefined) {
            for (const waypoint of this.wpt) waypoint.setHidden(hidden);
            this._data.hiddenWpt = hidden;
        }
        this._data.hidden = hidden && othersHidden && this.wpt.every((waypoint) => waypoint._data.hidden);
    }

    setHiddenWaypoints(hidden: boolean, waypointIndices?: number[]): void {
        let othersHidden = true;
        this.wpt.forEach((waypoint, index) => {
            if (isListed(waypointIndices, index)) waypoint.setHidden(hidden);
            else if (!waypoint._data.hidden) othersHidden = false;
        });
        this._data.hiddenWpt = hidden && othersHidden;
        this._data.hidden = this._data.hiddenWpt && this.trk.every((track) => track._data.hidden);
    }

    toGPXFileType(exclude: readonly ExcludeKey[] = []): GPXFileType {
        const { name, desc, author, link, time } = this.metadata;
        const metadata: MetadataType = {};
        if (name !== undefined) metadata.name = name;
        if (desc !== undefined) metadata.desc = desc;
        if (author !== undefined) metadata.author = deepCopy({ name: author.name, link: author.link });
        if (link !== undefined) metadata.link = deepCopy(link);
        if (time !== undefined && !exclude.includes('time')) metadata.time = new Date(time.getTime());
        return {
            attributes: { ...this.attributes },
            metadata,
            wpt: this.wpt.map((waypoint) => waypoint.toWaypointType(exclude)),
            trk: this.trk.map((track) => track.toTrackType(exclude)),
            rte: [],
        };
    }

    toGeoJSON(): FeatureCollection {
        return { type: 'FeatureCollection', features: this.trk.flatMap((track) => track.toGeoJSON()) };
    }

    clone(): GPXFile {
        return new GPXFile({
            attributes: { ...this.attributes },
            metadata: deepCopy(this.metadata),
            wpt: this.wpt.map((waypoint) => waypoint.clone()),
            trk: this.trk.map((track) => track.clone()),
            _data: deepCopy(this._data),
        });
    }
}
