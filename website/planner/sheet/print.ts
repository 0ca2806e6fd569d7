// Printing a document from a hidden frame: the system's print dialog opens once its images are in, and
// never waits for ever on one that does not come.
export interface PrintOptions {
    /** Longest wait for the images before printing anyway. */
    imageLimitMs?: number;
    /** How long the frame stays after print was called (the dialog may still be reading it). */
    removeAfterMs?: number;
}

function settled(image: HTMLImageElement): Promise<void> {
    if (image.complete) return Promise.resolve();
    // A picture that fails counts as loaded: the sheet prints without it.
    return new Promise((resolve) => {
        image.addEventListener('load', () => resolve(), { once: true });
        image.addEventListener('error', () => resolve(), { once: true });
    });
}

/** Writes the page into a frame, waits for its images (or the limit), prints it and removes the frame later. */
export async function printDocument(html: string, options: PrintOptions = {}): Promise<HTMLIFrameElement> {
    const { imageLimitMs = 15_000, removeAfterMs = 60_000 } = options;
    const frame = document.createElement('iframe');
    frame.setAttribute('aria-hidden', 'true');
    frame.dataset.printFrame = '';
    Object.assign(frame.style, { position: 'fixed', right: '0', bottom: '0', width: '0', height: '0', border: '0' });
    document.body.appendChild(frame);
    const frameDocument = frame.contentDocument!;
    frameDocument.open();
    frameDocument.write(html);
    frameDocument.close();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const limit = new Promise<void>((resolve) => (timer = setTimeout(resolve, imageLimitMs)));
    await Promise.race([Promise.all([...frameDocument.images].map(settled)), limit]);
    clearTimeout(timer);
    try {
        frame.contentWindow!.focus();
        frame.contentWindow!.print();
    } finally {
        setTimeout(() => frame.remove(), removeAfterMs);
    }
    return frame;
}
