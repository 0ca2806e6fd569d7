// Plain data forms of a GPX document: what the reader produces, what the writer consumes and, with `_data`
// at every level, what the local database stores.

export interface Coordinates {
    lat: number;
    lon: number;
}

export interface LinkType {
    attributes?: { href?: string };
    text?: string;
    type?: string;
}

export interface AuthorType {
    name?: string;
    link?: LinkType;
    [other: string]: unknown;
}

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

export interface TrackExtensions {
    'gpx_style:line'?: LineStyleExtension;
    [other: string]: unknown;
}

export interface TrackPointExtension {
    'gpxtpx:atemp'?: number;
    'gpxtpx:hr'?: number;
    'gpxtpx:cad'?: number;
    /** Free keys such as the surface or road class of the way the point lies on. */
    'gpxtpx:Extensions'?: Record<string, string>;
    [other: string]: unknown;
}

export interface PowerExtension {
    'gpxpx:PowerInWatts'?: number;
    [other: string]: unknown;
}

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

export interface GPXFileData {
    id?: string;
    style?: FileStyle;
    hidden?: boolean;
    hiddenWpt?: boolean;
}

export interface TrackData {
    trackIndex?: number;
    hidden?: boolean;
}

export interface TrackSegmentData {
    trackIndex?: number;
    segmentIndex?: number;
    hidden?: boolean;
    anchors?: boolean;
}

export interface TrackPointData {
    index?: number;
    anchor?: boolean;
    zoom?: number;
}

export interface WaypointData {
    index?: number;
    hidden?: boolean;
}

export interface TrackPointType {
    attributes: Coordinates;
    ele?: number;
    time?: Date;
    extensions?: TrackPointExtensions;
    _data?: TrackPointData;
}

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

export interface TrackType extends TrackHeaderType {
    trkseg?: TrackSegmentType[];
    _data?: TrackData;
}

export interface RoutePointExtensions {
    'gpxx:RoutePointExtension'?: {
        'gpxx:rpt'?: { attributes: Coordinates }[];
        [other: string]: unknown;
    };
    [other: string]: unknown;
}

export interface RoutePointType extends WaypointType {
    extensions?: RoutePointExtensions;
}

export interface RouteType extends TrackHeaderType {
    rtept?: RoutePointType[];
}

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
