import { immerable } from 'immer';
import { deepCopy } from './copy';
import { GPXTreeBranch } from './node';
import type { TrackPoint } from './point';
import { isListed, replaceRange } from './range';
import { editPointLists, TrackSegment, type LineStringFeature } from './segment';
import { changeSegmentTimestamps, createSegmentArtificialTimestamps, reverseChildren, selectIndex } from './timestamps';
import type {
    Bounds,
    ExcludeKey,
    LineStyleExtension,
    LinkType,
    TrackData,
    TrackExtensions,
    TrackHeaderType,
    TrackType,
} from './types';

/** Removes the first "#" of a colour. */
export function stripHash(color: string): string {
    return color.replace('#', '');
}

const styleKeys = ['gpx_style:color', 'gpx_style:opacity', 'gpx_style:width'] as const;

/** A track of a file: its description, line style and segments. */
export class Track extends GPXTreeBranch<TrackSegment, TrackData> {
    static [immerable] = true;

    name?: string;
    cmt?: string;
    desc?: string;
    src?: string;
    link?: LinkType | LinkType[];
    type?: string;
    extensions?: TrackExtensions;
    trkseg: TrackSegment[];

    /** Without data: one empty segment. */
    constructor(track?: TrackType) {
        super();
        this.name = track?.name;
        this.cmt = track?.cmt;
        this.desc = track?.desc;
        this.src = track?.src;
        this.link = track?.link;
        this.type = track?.type;
        // Own copies of the records that style edits change, so frozen data can be built from.
        const line = track?.extensions?.['gpx_style:line'];
        this.extensions = track?.extensions && {
            ...track.extensions,
            ...(line && { 'gpx_style:line': { ...line } }),
        };
        this.trkseg = track ? (track.trkseg ?? []).map((segment) => new TrackSegment(segment)) : [new TrackSegment()];
        if (track?._data) this._data = { ...track._data };
    }

    /** Its position in the file when the file was built (an edit's old position until the file is rebuilt). */
    get trackIndex(): number | undefined {
        return this._data.trackIndex;
    }

    get children(): readonly TrackSegment[] {
        return this.trkseg;
    }

    replaceTrackSegments(start: number, end: number, segments: TrackSegment[]): void {
        this.trkseg = replaceRange(this.trkseg, start, end, segments);
    }

    replaceTrackPoints(
        segmentIndex: number,
        start: number,
        end: number,
        points: TrackPoint[],
        speed?: number,
        startTime?: Date,
    ): void {
        this.trkseg[segmentIndex].replaceTrackPoints(start, end, points, speed, startTime);
    }

    _reverse(oldEnd?: Date, newStart?: Date): void {
        this.trkseg = reverseChildren(this, this.trkseg, oldEnd, newStart);
    }

    reverseTrackSegment(segmentIndex: number): void {
        const segment = this.trkseg[segmentIndex];
        segment._reverse(segment.getEndTimestamp(), segment.getStartTimestamp());
    }

    roundTrip(): void {
        for (const segment of this.trkseg) segment.roundTrip();
    }

    roundTripTrackSegment(segmentIndex: number): void {
        this.trkseg[segmentIndex].roundTrip();
    }

    /** Returns the last point it timed, which the next track follows. */
    changeTimestamps(
        startTime: Date,
        speed: number | undefined,
        ratio: number,
        lastPoint?: TrackPoint,
        segmentIndex?: number,
    ): TrackPoint | undefined {
        return editPointLists(selectIndex(this.trkseg, segmentIndex), (lists) =>
            changeSegmentTimestamps(lists, startTime, speed, ratio, lastPoint),
        );
    }

    /** Returns the last point it timed, which the next track follows. */
    createArtificialTimestamps(
        startTime: Date,
        totalTime: number,
        lastPoint?: TrackPoint,
        segmentIndex?: number,
    ): TrackPoint | undefined {
        return editPointLists(selectIndex(this.trkseg, segmentIndex), (lists) =>
            createSegmentArtificialTimestamps(lists, startTime, totalTime, lastPoint),
        );
    }

    /** Keeps the points start..end counted over the listed segments in order. */
    crop(start: number, end: number, segmentIndices?: number[]): void {
        const kept: TrackSegment[] = [];
        this.trkseg.forEach((segment, index) => {
            if (!isListed(segmentIndices, index)) {
                kept.push(segment);
                return;
            }
            const count = segment.trkpt.length;
            if (start < count && end >= 0) {
                if (start > 0 || end < count - 1) segment.crop(Math.max(0, start), Math.min(count - 1, end));
                kept.push(segment);
            }
            start -= count;
            end -= count;
        });
        this.trkseg = kept;
    }

    /** Cleans the listed segments and removes those left without points. */
    clean(bounds: Bounds, inside: boolean, segmentIndices?: number[]): void {
        this.trkseg = this.trkseg.filter((segment, index) => {
            if (!isListed(segmentIndices, index)) return true;
            segment.clean(bounds, inside);
            return segment.trkpt.length > 0;
        });
    }

    /** The line style with its colour given as "#" + the stored colour; none without a line style. */
    getStyle(): LineStyleExtension | undefined {
        const line = this.extensions?.['gpx_style:line'];
        if (!line) return undefined;
        const color = line['gpx_style:color'];
        return color !== undefined ? { ...line, 'gpx_style:color': `#${color}` } : { ...line };
    }

    getValidStyle(): LineStyleExtension {
        const line = this.extensions?.['gpx_style:line'];
        return {
            'gpx_style:color': line?.['gpx_style:color'],
            'gpx_style:opacity': line?.['gpx_style:opacity'],
            'gpx_style:width': line?.['gpx_style:width'],
        };
    }

    setStyle(style: LineStyleExtension, overwrite = true): void {
        this.extensions ??= {};
        const line = (this.extensions['gpx_style:line'] ??= {});
        for (const key of styleKeys) {
            const value = style[key];
            if (value === undefined || (!overwrite && line[key] !== undefined)) continue;
            if (key === 'gpx_style:color') line[key] = stripHash(value as string);
            else line[key] = value as number;
        }
    }

    /** The track is hidden when hidden is true and every segment that was not listed is hidden too. */
    setHidden(hidden: boolean, segmentIndices?: number[]): void {
        let othersHidden = true;
        this.trkseg.forEach((segment, index) => {
            if (isListed(segmentIndices, index)) segment.setHidden(hidden);
            else if (!segment._data.hidden) othersHidden = false;
        });
        this._data.hidden = hidden && othersHidden;
    }

    /** A copy of the description, without extensions. */
    private header(): TrackHeaderType {
        return {
            name: this.name,
            cmt: this.cmt,
            desc: this.desc,
            src: this.src,
            link: deepCopy(this.link),
            type: this.type,
        };
    }

    toTrackType(exclude: readonly ExcludeKey[] = []): TrackType {
        return {
            ...this.header(),
            extensions: this.extensions?.['gpx_style:line'] ? { 'gpx_style:line': this.getValidStyle() } : undefined,
            trkseg: this.trkseg.map((segment) => segment.toTrackSegmentType(exclude)),
        };
    }

    /** Every segment's line, with the track's line style in its properties. */
    toGeoJSON(): LineStringFeature[] {
        const style = this.extensions?.['gpx_style:line'];
        return this.trkseg.map((segment) => {
            const feature = segment.toGeoJSON();
            if (style?.['gpx_style:color'] !== undefined) feature.properties.color = `#${style['gpx_style:color']}`;
            if (style?.['gpx_style:opacity'] !== undefined) feature.properties.opacity = style['gpx_style:opacity'];
            if (style?.['gpx_style:width'] !== undefined) feature.properties.width = style['gpx_style:width'];
            return feature;
        });
    }

    clone(): Track {
        return new Track({
            ...this.header(),
            extensions: deepCopy(this.extensions),
            trkseg: this.trkseg.map((segment) => segment.clone()),
            _data: { ...this._data },
        });
    }
}
