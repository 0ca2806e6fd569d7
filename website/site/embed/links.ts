// The addresses the embed view hands out: the frame code of the configurator and the view's link to the
// editor.
import { PUBLIC_SITE_URL } from '../../settings/build';
import { basePath, getURLForLanguage } from '../../shell/language';
import { getCleanedEmbeddingOptions, type EmbeddingOptions } from './options';

/** Where the configurator's preview map stands, in the precision the frame code carries. */
export interface EmbeddingCamera {
    latitude: string;
    longitude: string;
    zoom: string;
    bearing: string;
    pitch: string;
}

export const zeroCamera: EmbeddingCamera = { latitude: '0', longitude: '0', zoom: '0', bearing: '0', pitch: '0' };

export function cameraOf(view: {
    lat: number;
    lng: number;
    zoom: number;
    bearing: number;
    pitch: number;
}): EmbeddingCamera {
    return {
        latitude: view.lat.toFixed(4),
        longitude: view.lng.toFixed(4),
        zoom: view.zoom.toFixed(2),
        bearing: view.bearing.toFixed(1),
        pitch: view.pitch.toFixed(0),
    };
}

/** The map position fragment the view's map reads at start. */
export const cameraFragment = (camera: EmbeddingCamera): string =>
    `#${camera.zoom}/${camera.latitude}/${camera.longitude}/${camera.bearing}/${camera.pitch}`;

/** The one-line frame element to paste into another site; with a camera, the map starts there. */
export function embeddingCode(options: EmbeddingOptions, camera?: EmbeddingCamera): string {
    const query = encodeURIComponent(JSON.stringify(getCleanedEmbeddingOptions(options)));
    const src = `${PUBLIC_SITE_URL}${basePath}/embed?options=${query}${camera ? cameraFragment(camera) : ''}`;
    return `<iframe src="${src}" width="100%" height="600px" frameborder="0" style="outline: none;"/>`;
}

/** The editor page of the language, opening the same files. */
export function openInEditorLink(options: Pick<EmbeddingOptions, 'files' | 'ids'>, language: string): string {
    const parts: string[] = [];
    if (options.files.length > 0) parts.push(`files=${encodeURIComponent(JSON.stringify(options.files))}`);
    if (options.ids.length > 0) parts.push(`ids=${encodeURIComponent(JSON.stringify(options.ids))}`);
    return `${getURLForLanguage(language, '/app')}?${parts.join('&')}`;
}
