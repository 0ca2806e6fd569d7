import { defineMessages, featureMessage, type MessageParams } from '../shell/featureMessages';

// Texts the editor page shows on its own, outside any tool.
const en = {
    download_failed: 'These files could not be opened: {files}',
};

type EditorMessage = keyof typeof en;

const editorMessages = defineMessages({
    en,
    ca: { download_failed: "No s'han pogut obrir aquests fitxers: {files}" },
    es: { download_failed: 'No se han podido abrir estos archivos: {files}' },
});

export function editorText(key: EditorMessage, params?: MessageParams): string {
    return featureMessage(editorMessages, key, params);
}
