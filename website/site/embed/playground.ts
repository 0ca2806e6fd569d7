// The configurator's state and what follows from it: the preview's options and the frame code.
import { PUBLIC_MAPTILER_KEY, PUBLIC_SITE_URL } from '../../settings/build';
import { basePath } from '../../shell/language';
import { embeddingCode, type EmbeddingCamera } from './links';
import { getMergedEmbeddingOptions, type EmbeddingOptions } from './options';

/** What the key field holds until the user types a key of their own. */
export const keyPlaceholder = 'YOUR_MAPTILER_KEY';

/** The site's own sample track, so the preview shows something from the start. */
export const sampleFileAddress = (origin: string): string => `${PUBLIC_SITE_URL || origin}${basePath}/embed-sample.gpx`;

export interface PlaygroundState {
    options: EmbeddingOptions;
    /** Addresses separated by commas. */
    fileUrls: string;
    /** Drive ids separated by commas. */
    driveIds: string;
    manualCamera: boolean;
    camera: EmbeddingCamera;
}

export function initialPlaygroundOptions(colorMode: 'light' | 'dark'): EmbeddingOptions {
    return getMergedEmbeddingOptions({ key: keyPlaceholder, theme: colorMode });
}

const list = (text: string): string[] =>
    text
        .split(',')
        .map((entry) => entry.trim())
        .filter((entry) => entry !== '');

/** The options the preview shows: the fields laid over the current options, each checked again. */
export function previewOptions(state: Pick<PlaygroundState, 'options' | 'fileUrls' | 'driveIds'>): EmbeddingOptions {
    const key =
        state.options.key === '' || state.options.key === keyPlaceholder ? PUBLIC_MAPTILER_KEY : state.options.key;
    return getMergedEmbeddingOptions({
        ...state.options,
        key,
        files: list(state.fileUrls),
        ids: list(state.driveIds),
    });
}

/** The code to paste, with the camera only when the user set it. */
export function playgroundCode(state: PlaygroundState): string {
    return embeddingCode(previewOptions(state), state.manualCamera ? state.camera : undefined);
}
