// Dropping GPX files on the editor, shared by the browser tests and the script that makes the site's pictures.
import type { Page } from 'playwright-core';

export interface GPXText {
    name: string;
    text: string;
}

/** Drops files on the window as the system's drag and drop does. */
export async function dropFiles(page: Page, files: GPXText[]): Promise<void> {
    await page.evaluate((entries) => {
        const transfer = new DataTransfer();
        for (const { name, text } of entries)
            transfer.items.add(new File([text], name, { type: 'application/gpx+xml' }));
        window.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, cancelable: true }));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, cancelable: true, bubbles: true }));
    }, files);
}
