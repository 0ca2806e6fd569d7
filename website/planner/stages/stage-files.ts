// The stages as files: the selected file and its name, and one new file per stage.
import { ListFileItem, type GPXFile } from 'gpx';
import { fileActions, fileStateCollection, toast, track, type SelectionTree } from '../../store';
import type { TravelTimes } from '../../tools/travel/travel-time';
import type { StageCut } from './split-stages';
import { selectedFileIds } from '../route';

/** The name of the first selected file, in file order, that has one; "" when none has. */
export function selectedRouteName(selection: SelectionTree, fileOrder: string[]): string {
    for (const id of selectedFileIds(selection, fileOrder)) {
        const name = fileStateCollection.getFile(id)?.metadata.name;
        if (name) return name;
    }
    return '';
}

/** The id of the one selected file when every selected item is a whole file and there is exactly one. */
export function singleSelectedFile(selection: SelectionTree): string | undefined {
    const selected = selection.getSelected();
    if (selected.length !== 1 || !(selected[0] instanceof ListFileItem)) return undefined;
    return selected[0].getFileId();
}

const pointCount = (file: GPXFile) => file.trk.reduce((sum, track) => sum + track.getNumberOfTrackPoints(), 0);

/** One copy of the file per stage, cropped to the stage; neighbours share their boundary point. */
export function stageFiles(file: GPXFile, travel: TravelTimes, stages: StageCut[], stageWord: string): GPXFile[] {
    const base = file.metadata.name || 'Route';
    const last = pointCount(file) - 1;
    return stages.map((stage, k) => {
        const copy = file.clone();
        // A copy keeps the source's id, under which it would replace the source.
        copy.id = undefined;
        copy.crop(travel.points[stage.start].index, Math.min(last, travel.points[stage.end].index));
        copy.metadata.name = `${base} · ${stageWord} ${k + 1}`;
        return copy;
    });
}

/** Adds the stage files of one open file in one undoable step. */
export async function createStageFiles(
    fileId: string,
    travel: TravelTimes,
    stages: StageCut[],
    texts: { stage: string; created: string },
): Promise<string[]> {
    const file = fileStateCollection.getFile(fileId);
    if (!file) return [];
    const ids = await fileActions.addMultiple(stageFiles(file, travel, stages, texts.stage));
    track('stages.create', { count: ids.length });
    toast.success(texts.created);
    return ids;
}
