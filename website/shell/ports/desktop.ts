// Seam to the desktop bridge: the bridge module replaces this with its start-up, which does nothing
// outside the host's window.
export async function initDesktopBridge(): Promise<void> {}

// Seam to the host's opener: the bridge module replaces this with the command that shows an address in the
// system browser. Outside the host's window the browser opens it itself.
export async function openWithSystem(url: string): Promise<void> {
    window.open(url, '_blank', 'noopener,noreferrer');
}
