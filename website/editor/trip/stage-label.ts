import { tripMessage } from './messages';
import type { TripStage } from './records';

/** A stage's title, else the given word and its position ("Stage 2"). */
export function stageLabel(
    stage: Pick<TripStage, 'title' | 'position'>,
    key: 'stages.stage' | 'docs.stage',
    lang?: string,
): string {
    const title = stage.title?.trim();
    return title ? title : `${tripMessage(key, undefined, lang)} ${stage.position}`;
}
