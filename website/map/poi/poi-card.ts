// What the point-of-interest card shows and what its waypoint holds, from the point's properties.
import type { WaypointType } from 'gpx';
import type { PointOfInterestProperties } from '../popups/map-popup';
import { webAddress } from '../popups/links';
import { mailAddress } from '../popups/sanitize';

export type TagKind = 'website' | 'wikipedia' | 'phone' | 'email' | 'text';

const OSM_TYPES = new Set(['node', 'way', 'relation']);

/** The tags of a point: the renderer hands nested objects over as JSON text. */
export function poiTags(tags: unknown): Record<string, string> {
    let value = tags;
    if (typeof value === 'string') {
        try {
            value = JSON.parse(value);
        } catch {
            return {};
        }
    }
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return {};
    return Object.fromEntries(Object.entries(value).map(([key, text]) => [key, String(text)]));
}

/** The name of the point, or the label of its query. */
export function poiTitle(tags: Record<string, string>, queryId: unknown, translate: (key: string) => string): string {
    return tags.name ? tags.name : translate(`layers.label.${String(queryId)}`);
}

export function tagKind(key: string): TagKind {
    if (
        key === 'website' ||
        key.startsWith('website:') ||
        key.endsWith(':website') ||
        ['contact:facebook', 'contact:instagram', 'contact:twitter'].includes(key)
    ) {
        return 'website';
    }
    if (key === 'wikipedia' || key.startsWith('wikipedia:') || key.endsWith(':wikipedia')) return 'wikipedia';
    if (key === 'phone' || key === 'contact:phone') return 'phone';
    if (key === 'email' || key === 'contact:email') return 'email';
    return 'text';
}

/** Tags listed in the card: all but the name and the images. */
export const listedTags = (tags: Record<string, string>): [string, string][] =>
    Object.entries(tags).filter(([key]) => key !== 'name' && !key.includes('image'));

/**
 * The address a tag value links to; none when the value is no safe address. Map data often gives web sites
 * without a scheme ("www.example.org"): those are taken as https.
 */
export function tagLink(kind: TagKind, value: string): string | undefined {
    switch (kind) {
        case 'website':
            if (/^[a-z][a-z0-9+.-]*:/i.test(value)) return webAddress(value);
            return value.includes('.') && !/\s/.test(value.trim()) ? webAddress(`https://${value.trim()}`) : undefined;
        case 'wikipedia':
            return `https://en.wikipedia.org/wiki/${encodeURIComponent(value)}`;
        case 'phone':
            return `tel:${value.replace(/\s+/g, '')}`;
        case 'email':
            return mailAddress(`mailto:${encodeURI(value.trim())}`);
        default:
            return undefined;
    }
}

/** The first image of the point, when it is a web address. */
export function poiImage(tags: Record<string, string>): string | undefined {
    return webAddress(tags.image ?? tags['image:0']);
}

/** The OpenStreetMap web editor opened on the element. */
export function osmEditAddress(type: unknown, id: unknown): string {
    const kind = typeof type === 'string' && OSM_TYPES.has(type) ? type : 'node';
    return `https://www.openstreetmap.org/edit?editor=id&${kind}=${encodeURIComponent(String(id))}`;
}

/** The waypoint a point of interest becomes: its place, title, tags as text, symbol and web site. */
export function poiWaypoint(
    item: PointOfInterestProperties,
    tags: Record<string, string>,
    title: string,
): WaypointType {
    const text = Object.entries(tags)
        .map(([key, value]) => `${key}: ${value}`)
        .join('\n');
    const waypoint: WaypointType = { attributes: { lat: item.lat, lon: item.lon }, name: title, desc: text, cmt: text };
    if (typeof item.sym === 'string' && item.sym !== '') waypoint.sym = item.sym;
    if (tags.website) waypoint.link = { attributes: { href: tags.website } };
    return waypoint;
}
