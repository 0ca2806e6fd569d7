// Plain data forms of a GPX document: what the reader produces, what the writer consumes and, with `_data`
// at every level, what the local database stores.

/** A position in degrees (WGS 84). */
export interface Coordinates {
    lat: number;
    lon: number;
}

/** A link: its address in `attributes.href`, its text and MIME type. */
export interface LinkType {
    attributes?: { href?: string };
    text?: string;
    type?: string;
}

/** The author of a file. */
export interface AuthorType {
    name?: string;
    link?: LinkType;
    [other: string]: unknown;
}

/** A file's metadata (name, description, author, link, time). */
export interface MetadataType {
    name?: string;
    desc?: string;
    author?: AuthorType;
    link?: LinkType;
    time?: Date;
    /** Other metadata content read from a file: kept, never used or written. */
    [other: string]: unknown;
}

/** A line style as written in GPX: colour as six hexadecimal digits without "#". */
export interface LineStyleExtension {
    'gpx_style:color'?: string;
    'gpx_style:opacity'?: number;
    'gpx_style:width'?: number;
}

/** A track's extensions: its line style and any others kept as read. */
export interface TrackExtensions {
    'gpx_style:line'?: LineStyleExtension;
    [other: string]: unknown;
}

/** Garmin track point readings: air temperature °C, heart rate bpm, cadence rpm, way tags. */
export interface TrackPointExtension {
    'gpxtpx:atemp'?: number;
    'gpxtpx:hr'?: number;
    'gpxtpx:cad'?: number;
    /** Free keys such as the surface or road class of the way the point lies on. */
    'gpxtpx:Extensions'?: Record<string, string>;
    [other: string]: unknown;
}

/** Power in watts. */
export interface PowerExtension {
    'gpxpx:PowerInWatts'?: number;
    [other: string]: unknown;
}

/** A track point's extensions. */
export interface TrackPointExtensions {
    'gpxtpx:TrackPointExtension'?: TrackPointExtension;
    'gpxpx:PowerExtension'?: PowerExtension;
    [other: string]: unknown;
}

/** The common line style of a file's tracks, colour without "#". */
export interface FileStyle {
    color?: string;
    opacity?: number;
    width?: number;
}

/** Run-time fields of a file, stored with it: its id, common style and what is hidden. */
export interface GPXFileData {
    id?: string;
    style?: FileStyle;
    hidden?: boolean;
    hiddenWpt?: boolean;
}

/** Run-time fields of a track. */
export interface TrackData {
    trackIndex?: number;
    hidden?: boolean;
}

/** Run-time fields of a segment; `anchors`: its points' routing anchors are worked out. */
export interface TrackSegmentData {
    trackIndex?: number;
    segmentIndex?: number;
    hidden?: boolean;
    anchors?: boolean;
}

/** Run-time fields of a track point: its index, and whether it is a routing anchor from which zoom. */
export interface TrackPointData {
    index?: number;
    anchor?: boolean;
    zoom?: number;
}

/** Run-time fields of a waypoint. */
export interface WaypointData {
    index?: number;
    hidden?: boolean;
}

/** A track point as read or written: degrees, elevation in metres, UTC time. */
export interface TrackPointType {
    attributes: Coordinates;
    ele?: number;
    time?: Date;
    extensions?: TrackPointExtensions;
    _data?: TrackPointData;
}

/** A waypoint as read or written. */
export interface WaypointType {
    attributes: Coordinates;
    ele?: number;
    time?: Date;
    name?: string;
    cmt?: string;
    desc?: string;
    link?: LinkType | LinkType[];
    sym?: string;
    type?: string;
    _data?: WaypointData;
}

/** A track segment as read or written. */
export interface TrackSegmentType {
    trkpt?: TrackPointType[];
    _data?: TrackSegmentData;
}

/** What tracks and routes share: their description and line style. */
export interface TrackHeaderType {
    name?: string;
    cmt?: string;
    desc?: string;
    src?: string;
    link?: LinkType | LinkType[];
    type?: string;
    extensions?: TrackExtensions;
}

/** A track as read or written. */
export interface TrackType extends TrackHeaderType {
    trkseg?: TrackSegmentType[];
    _data?: TrackData;
}

/** Garmin route point extensions: the points the device routed through. */
export interface RoutePointExtensions {
    'gpxx:RoutePointExtension'?: {
        'gpxx:rpt'?: { attributes: Coordinates }[];
        [other: string]: unknown;
    };
    [other: string]: unknown;
}

/** A route point as read. */
export interface RoutePointType extends WaypointType {
    extensions?: RoutePointExtensions;
}

/** A route as read; the model turns it into a track. */
export interface RouteType extends TrackHeaderType {
    rtept?: RoutePointType[];
}

/** A GPX document as read or written. */
export interface GPXFileType {
    attributes?: Record<string, string>;
    metadata?: MetadataType;
    wpt?: WaypointType[];
    trk?: TrackType[];
    rte?: RouteType[];
    _data?: GPXFileData;
}

/** What `toGPXFileType` and the writer may leave out. */
export type ExcludeKey = 'time' | 'atemp' | 'hr' | 'cad' | 'power' | 'extensions';

/** A box [southWest, northEast]; bounds included. */
export type Bounds = [Coordinates, Coordinates];
