import { immerable } from 'immer';
import { deepCopy } from './copy';
import { PointBase } from './point-base';
import type { ExcludeKey, LinkType, WaypointData, WaypointType } from './types';

function nonEmpty(text: string | undefined): string | undefined {
    return text === '' ? undefined : text;
}

/** A link is kept only with an address; a repeated link (a list) has none. */
function validLink(link: LinkType | LinkType[] | undefined): LinkType | undefined {
    if (link === undefined || Array.isArray(link)) return undefined;
    const href = link.attributes?.href;
    return typeof href === 'string' && href !== '' ? link : undefined;
}

function sameLink(a: LinkType | undefined, b: LinkType | undefined): boolean {
    if (a === undefined || b === undefined) return a === b;
    return a.attributes?.href === b.attributes?.href && a.text === b.text && a.type === b.type;
}

/** A waypoint of a file: a named place with its symbol and link. */
export class Waypoint extends PointBase<WaypointData> {
    static [immerable] = true;

    name?: string;
    cmt?: string;
    desc?: string;
    link?: LinkType;
    sym?: string;
    type?: string;

    constructor(waypoint: WaypointType, index?: number) {
        super(waypoint, index);
        this.name = nonEmpty(waypoint.name);
        this.cmt = nonEmpty(waypoint.cmt);
        this.desc = nonEmpty(waypoint.desc);
        this.link = validLink(waypoint.link);
        this.sym = nonEmpty(waypoint.sym);
        this.type = nonEmpty(waypoint.type);
    }

    /** Hidden from the map. */
    get hidden(): boolean {
        return this._data.hidden === true;
    }

    setHidden(hidden: boolean): void {
        this._data.hidden = hidden;
    }

    equals(other: Waypoint): boolean {
        return (
            this.attributes.lat === other.attributes.lat &&
            this.attributes.lon === other.attributes.lon &&
            this.ele === other.ele &&
            this.name === other.name &&
            this.cmt === other.cmt &&
            this.desc === other.desc &&
            this.sym === other.sym &&
            this.type === other.type &&
            this.time?.getTime() === other.time?.getTime() &&
            sameLink(this.link, other.link)
        );
    }

    toWaypointType(exclude: readonly ExcludeKey[] = []): WaypointType {
        return {
            attributes: { ...this.attributes },
            ele: this.ele,
            time: this.time && !exclude.includes('time') ? new Date(this.time.getTime()) : undefined,
            name: this.name,
            cmt: this.cmt,
            desc: this.desc,
            link: deepCopy(this.link),
            sym: this.sym,
            type: this.type,
        };
    }

    /** A visible, unnumbered copy: its document numbers it. */
    clone(): Waypoint {
        return new Waypoint({ ...this.toWaypointType(), attributes: { ...this.attributes } });
    }
}
