// Saving a file the user downloads or exports: a browser download, or inside the host its native save
// dialog and a write of the chosen file.
import FileSaver from 'file-saver';
import { toast } from '../shell/ports/toast';
import type { HostBridge } from './host';
import { desktopText } from './messages';

/** Saves the data under the suggested name; true once it was written (a cancelled dialog gives false). */
export type SaveAs = (data: Blob | string, name?: string) => Promise<boolean>;

const browserSave: SaveAs = async (data, name) => {
    FileSaver.saveAs(typeof data === 'string' ? new Blob([data], { type: 'text/plain;charset=utf-8' }) : data, name);
    return true;
};

let implementation: SaveAs = browserSave;

/**
 * Every export and download of the document goes through here; the promise says whether it was written
 * (a save dialog may be cancelled).
 */
export const saveAs: SaveAs = (data, name) => implementation(data, name);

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
            const blob = typeof data === 'string' ? new Blob([data]) : data;
            const path = await host.invoke<string | null>('plugin:dialog|save', {
                options: { defaultPath: name, filters: saveFilters(name) },
            });
            if (!path) return false;
            const bytes = new Uint8Array(await blob.arrayBuffer());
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
