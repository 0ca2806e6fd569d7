// What the pages under test put on `window` for the tests, declared once: the test pages that set it and
// the tests that read it (inside page.evaluate) share these types.
import type { Map as MapLibreMap } from 'maplibre-gl';
import type { TreeTestHandle } from '../../editor/browser/harness/main';
import type { MapTestHandle } from '../../map/browser/harness/main';
import type { ExtensionAPI } from '../../map/extension/extension-api';

declare global {
    interface Window {
        /** The map test page's handle (website/map/browser). */
        mapTest: MapTestHandle;
        /** The file tree and profile test page's handle (website/editor/browser). */
        treeTest: TreeTestHandle;
        /** The editor's map once it has loaded, as the editor itself publishes it. */
        _map?: MapLibreMap;
        /** The interface browser extensions find on the editor. */
        tramvale: ExtensionAPI;
        /** What a test keeps on the page between two of its steps (timings, seen events, probes). */
        testScratch: Record<string, any>;
    }
}

export {};
