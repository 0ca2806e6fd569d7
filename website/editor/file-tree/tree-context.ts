import { GPXFile, Track, TrackSegment, Waypoint, type ListItem } from 'gpx';
import { derived } from 'svelte/store';
import { everySelectedHidden } from '../../map/file-layers/all-hidden';
import { fileStateCollection, type GPXFileStateCollection } from '../../store/files/collection';
import { selection } from '../../store/selection/selection';
import { _ } from '../../shell/i18n';

/** What a tree node shows: the open-file collection, or a part of a document. */
export type TreeNode = GPXFileStateCollection | GPXFile | Track | TrackSegment | Waypoint;

export type Orientation = 'horizontal' | 'vertical';

/** True when every selected item is hidden (an empty selection counts as hidden). */
export const allHidden = derived([selection, fileStateCollection], ([tree]) =>
    everySelectedHidden(tree.getSelected(), (id) => fileStateCollection.getFile(id)),
);

/** The label of an item: a name when the part has one (even empty), else its kind and number. */
export function itemLabel(node: TreeNode, item: ListItem, index: number | undefined): string {
    if (node instanceof GPXFile) {
        return item.level === 4 ? _('gpx.waypoints') : (node.metadata.name ?? '');
    }
    if (node instanceof Track) return node.name ?? `${_('gpx.track')} ${(index ?? 0) + 1}`;
    if (node instanceof TrackSegment) return `${_('gpx.segment')} ${(index ?? 0) + 1}`;
    if (node instanceof Waypoint) return node.name ?? `${_('gpx.waypoint')} ${(index ?? 0) + 1}`;
    return '';
}

/** The mod key as the platform writes it in shortcut hints. */
export function modKey(): string {
    return typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform) ? '⌘' : 'Ctrl+';
}
