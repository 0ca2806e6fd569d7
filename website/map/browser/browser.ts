// The map test page on the one test bed: the built page served on 127.0.0.1, every outside request sent to
// the loopback fixture server.
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import '../../tests/browser/page-handle';
import { startBed, type PageBed } from '../../tests/browser/bed';

/** Where the map's browser tests leave their screenshots. */
export const shots = new URL('../../../test-results/map/', import.meta.url).pathname;

export interface MapTestBed extends PageBed {
    /** Where the map page is served. */
    pageOrigin: string;
    /** A fresh page (its own storage) showing the map, loaded with the basemap's style and anchors. */
    open(options?: { basemap?: string; width?: number; query?: string; waitForMap?: boolean }): Promise<Page>;
}

export async function startTestBed(): Promise<MapTestBed> {
    const bed = await startBed({
        pages: fileURLToPath(new URL('../../build-map-tests/', import.meta.url)),
        services: { slowMs: 1500 },
        servicesHost: 'services.test',
    });
    return Object.assign(bed, {
        pageOrigin: bed.pagesOrigin,
        async open({ basemap = 'vector', width = 1000, query = '', waitForMap = true } = {}) {
            const tab = await bed.newPage(`/?basemap=${basemap}${query}`, { width, height: 700 });
            if (waitForMap)
                await tab.waitForFunction(() => window.mapTest?.loaded.includes('onLoad'), undefined, {
                    timeout: 30_000,
                });
            return tab;
        },
    });
}

/** Waits until the map has drawn everything it asked for. */
export function idle(page: Page): Promise<void> {
    return page.evaluate(
        () =>
            new Promise<void>((resolve) => {
                const map = window.mapTest.maplibre!;
                if (map.loaded() && !map.isMoving()) {
                    map.once('idle', () => resolve());
                    map.triggerRepaint();
                } else map.once('idle', () => resolve());
            }),
    );
}
