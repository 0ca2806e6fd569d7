import { describe, expect, it } from 'vitest';
import { PUBLIC_MAPTILER_KEY } from '../../settings/build';
import { cameraOf } from './links';
import { getGoogleDriveFileURL } from './options';
import {
    initialPlaygroundOptions,
    keyPlaceholder,
    playgroundCode,
    previewOptions,
    sampleFileAddress,
    type PlaygroundState,
} from './playground';

const start = (change: Partial<PlaygroundState> = {}): PlaygroundState => ({
    options: initialPlaygroundOptions('dark'),
    fileUrls: sampleFileAddress('http://site.test'),
    driveIds: '',
    manualCamera: false,
    camera: cameraOf({ lat: 46.5, lng: 13.75, zoom: 12, bearing: 0, pitch: 0 }),
    ...change,
});

const optionsOfCode = (code: string) => {
    const src = code.match(/src="([^"]*)"/)![1];
    return {
        url: new URL(src, 'http://site.test'),
        options: JSON.parse(new URL(src, 'http://site.test').searchParams.get('options')!),
    };
};

describe('the configurator', () => {
    it('starts with the placeholder key, the page’s colour mode and the sample file', () => {
        const state = start();
        expect(state.options.key).toBe(keyPlaceholder);
        expect(state.options.theme).toBe('dark');
        expect(previewOptions(state).files).toEqual(['http://site.test/embed-sample.gpx']);
        expect(previewOptions(state).key).toBe(PUBLIC_MAPTILER_KEY);
    });

    it('writes the empty record for the untouched state with the file emptied and the theme of the system', () => {
        const state = start({ fileUrls: '' });
        state.options.theme = 'system';
        expect(playgroundCode(state)).toBe(
            '<iframe src="/embed?options=%7B%7D" width="100%" height="600px" frameborder="0" style="outline: none;"/>',
        );
    });

    it('splits the fields at commas, drops empty pieces and what is no address or id', () => {
        const state = start({
            fileUrls: ' https://a.test/1.gpx, ,https://b.test/2.gpx,javascript:alert(1),',
            driveIds: 'id-1,,bad/id , id_2',
        });
        const preview = previewOptions(state);
        expect(preview.files).toEqual(['https://a.test/1.gpx', 'https://b.test/2.gpx']);
        expect(preview.ids).toEqual(['id-1', 'id_2']);
        expect(optionsOfCode(playgroundCode(state)).options).toEqual({
            files: ['https://a.test/1.gpx', 'https://b.test/2.gpx'],
            ids: ['id-1', 'id_2'],
            theme: 'dark',
        });
        expect(getGoogleDriveFileURL('id_2')).toContain('/drive/v3/files/id_2');
    });

    it('carries a key of the user’s own, and the camera only when asked', () => {
        const state = start({ fileUrls: '' });
        state.options.key = 'my-key';
        state.options.elevation.height = 300;
        const without = optionsOfCode(playgroundCode(state));
        expect(without.options).toEqual({ key: 'my-key', elevation: { height: 300 }, theme: 'dark' });
        expect(without.url.hash).toBe('');
        const withCamera = optionsOfCode(playgroundCode({ ...state, manualCamera: true }));
        expect(withCamera.url.hash).toBe('#12.00/46.5000/13.7500/0.0/0');
    });
});
