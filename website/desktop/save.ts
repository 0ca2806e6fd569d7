// Saving a file the user downloads or exports: a browser download, or inside the host its native save
// dialog and a write of the chosen file.
import FileSaver from 'file-saver';
import { toast } from '../shell/ports/toast';
import type { HostBridge } from './host';
import { desktopText } from './messages';

/** What is saved: a blob, a text (saved as UTF-8), or the bytes themselves. */
export type SavedData = Blob | string | Uint8Array<ArrayBuffer>;

/**
 * Saves the data under the suggested name; true once it was written (a cancelled dialog gives false). `type` is
 * the media type a browser download of a text or bytes is given.
 */
export type SaveAs = (data: SavedData, name?: string, type?: string) => Promise<boolean>;

const browserSave: SaveAs = async (data, name, type = 'text/plain;charset=utf-8') => {
    FileSaver.saveAs(data instanceof Blob ? data : new Blob([data], { type }), name);
    return true;
};

/**
 * The data's bytes. Bytes given as such are handed on untouched: in the host's web view a Blob's bytes are read
 * back from another process, which cost a long track's export seconds.
 */
async function savedBytes(data: SavedData): Promise<Uint8Array<ArrayBuffer>> {
    if (data instanceof Blob) return new Uint8Array(await data.arrayBuffer());
    return typeof data === 'string' ? new TextEncoder().encode(data) : data;
}

let implementation: SaveAs = browserSave;

/**
 * Every export and download of the document goes through here; the promise says whether it was written
 * (a save dialog may be cancelled).
 */
export const saveAs: SaveAs = (data, name, type) => implementation(data, name, type);

export function replaceSaveAs(replacement: SaveAs): void {
    implementation = replacement;
}

export interface SaveFilter {
    name: string;
    extensions: string[];
}

/** One filter for the name's extension; a name without one (no dot, or nothing after it) gets none. */
export function saveFilters(name: string | undefined): SaveFilter[] {
    const dot = name?.lastIndexOf('.') ?? -1;
    const extension = dot >= 0 ? name!.slice(dot + 1) : '';
    return extension ? [{ name: extension.toUpperCase(), extensions: [extension] }] : [];
}

/** Saving through the host: its save dialog, then a write of the whole data to the chosen path, then where it went. */
export function hostSave(host: HostBridge): SaveAs {
    return async (data, name) => {
        try {
            const path = await host.invoke<string | null>('plugin:dialog|save', {
                options: { defaultPath: name, filters: saveFilters(name) },
            });
            if (!path) return false;
            const bytes = await savedBytes(data);
            await host.invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(path) } });
            toast.success(desktopText('saved', { path }));
            return true;
        } catch (error) {
            console.error(error);
            toast.error(desktopText('save_failed', { error: error instanceof Error ? error.message : String(error) }));
            return false;
        }
    };
}
