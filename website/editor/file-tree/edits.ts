import { ListFileItem, ListTrackItem, type GPXFile, type LineStyleExtension, type ListItem } from 'gpx';
import { get } from 'svelte/store';
import { gpxColors } from '../../map/file-layers/colors';
import { appSettings, fileActionManager, fileActions, fileStateCollection, selection } from '../../store';

export interface Metadata {
    name: string;
    description: string;
}

/** The fields of the metadata popover: the file's name and description, or the track's. */
export function readMetadata(item: ListItem): Metadata {
    const file = fileStateCollection.getFile(item.getFileId());
    if (item instanceof ListTrackItem) {
        const track = file?.trk[item.trackIndex];
        return { name: track?.name ?? '', description: track?.desc ?? '' };
    }
    return { name: file?.metadata.name ?? '', description: file?.metadata.desc ?? '' };
}

/** One step: a file takes the name and description (its only track the name too); a track likewise. */
export function saveMetadata(item: ListItem, { name, description }: Metadata): Promise<boolean> {
    return fileActionManager.applyToFile(item.getFileId(), (file: GPXFile) => {
        if (item instanceof ListFileItem) {
            file.metadata.name = name;
            file.metadata.desc = description;
            if (file.trk.length === 1) file.trk[0].name = name;
        } else if (item instanceof ListTrackItem) {
            const track = file.trk[item.trackIndex];
            if (!track) return;
            track.name = name;
            track.desc = description;
        }
    });
}

export interface StyleFields {
    color: string | undefined;
    opacity: number;
    width: number;
}

/** Where the style popover starts: the defaults, then what the selected files and tracks carry. */
export function readStyle(): StyleFields {
    const fields: StyleFields = {
        color: undefined,
        opacity: get(appSettings.defaultOpacity),
        width: get(appSettings.defaultWidth),
    };
    const colors = get(gpxColors);
    for (const item of get(selection).getSelected()) {
        const file = fileStateCollection.getFile(item.getFileId());
        if (!file) continue;
        if (item instanceof ListFileItem) {
            fields.color = colors.get(item.fileId) ?? fields.color;
            const style = file.getStyle();
            if (style.opacity.length > 0) fields.opacity = style.opacity[0];
            if (style.width.length > 0) fields.width = style.width[0];
        } else if (item instanceof ListTrackItem) {
            fields.color = colors.get(item.fileId) ?? fields.color;
            const style = file.trk[item.trackIndex]?.getStyle();
            if (style?.['gpx_style:color']) fields.color = style['gpx_style:color'];
            if (style?.['gpx_style:opacity']) fields.opacity = style['gpx_style:opacity'];
            if (style?.['gpx_style:width']) fields.width = style['gpx_style:width'];
        }
    }
    return fields;
}

/**
 * Applies only the changed keys to the selection; from a file item with every open file selected, a changed
 * opacity or width also becomes the default for new files.
 */
export async function saveStyle(
    item: ListItem,
    fields: StyleFields,
    changed: { color: boolean; opacity: boolean; width: boolean },
): Promise<void> {
    const style: LineStyleExtension = {};
    if (changed.color && fields.color) style['gpx_style:color'] = fields.color;
    if (changed.opacity) style['gpx_style:opacity'] = fields.opacity;
    if (changed.width) style['gpx_style:width'] = fields.width;
    await fileActions.setStyleToSelection(style);
    const tree = get(selection);
    const everyFile = [...get(fileStateCollection).keys()].every((id) => tree.has(new ListFileItem(id)));
    if (item instanceof ListFileItem && everyFile) {
        if (changed.opacity) appSettings.defaultOpacity.set(fields.opacity);
        if (changed.width) appSettings.defaultWidth.set(fields.width);
    }
}
