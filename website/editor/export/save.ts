import fileSaver from 'file-saver';

/** Saves a blob under a file name: the browser's download, or the host's save dialog on the desktop. */
export type SaveAs = (blob: Blob, name: string) => void | Promise<void>;

let implementation: SaveAs = (blob, name) => fileSaver.saveAs(blob, name);

/** The desktop bridge installs the host's save dialog here. */
export function provideSaveAs(save: SaveAs): void {
    implementation = save;
}

export async function saveAs(blob: Blob, name: string): Promise<void> {
    await implementation(blob, name);
}
