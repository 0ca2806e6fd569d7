// Seam to the browser-extension interface that the editor starts.
import { extensionAPI } from '../../map/extension';

export function startExtensionAPI(): void {
    extensionAPI.init();
}
