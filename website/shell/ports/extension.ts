// Seam to the browser-extension interface that the editor starts; its module replaces this.
export function startExtensionAPI(): void {}
