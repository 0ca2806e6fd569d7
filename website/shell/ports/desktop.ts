// Seam to the desktop bridge: the bridge module replaces this with its start-up, which does nothing
// outside the host's window.
export async function initDesktopBridge(): Promise<void> {}
