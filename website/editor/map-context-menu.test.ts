import { describe, expect, it } from 'vitest';
import { hitsRoutingControls } from './map-context-menu';

/** A map whose style has the given layers, with rendered features under the point on some of them. */
function fakeMap(layers: string[], featuresOn: string[]) {
    const asked: string[][] = [];
    const map = {
        getStyle: () => ({ layers: layers.map((id) => ({ id })) }),
        queryRenderedFeatures: (_point: unknown, options: { layers: string[] }) => {
            asked.push(options.layers);
            return options.layers.filter((id) => featuresOn.includes(id)).map((id) => ({ layer: { id } }));
        },
    };
    return { map: map as unknown as Parameters<typeof hitsRoutingControls>[0], asked };
}

describe('map context menu', () => {
    it.each([
        ['no routing layer', ['gpx-1', 'gpx-1-waypoints'], ['gpx-1'], false],
        ['an anchor under the pointer', ['gpx-1', 'routing-controls-gpx-1-14'], ['routing-controls-gpx-1-14'], true],
        ['anchors elsewhere', ['routing-controls-gpx-1-14', 'routing-controls-end'], [], false],
        ['a track under the pointer, next to anchors', ['gpx-1', 'routing-controls-gpx-1-14'], ['gpx-1'], false],
    ])('with %s, a right-click hits routing controls: %s', (_, layers, featuresOn, hit) => {
        expect(hitsRoutingControls(fakeMap(layers, featuresOn).map, [10, 10])).toBe(hit);
    });

    it('asks only about routing-control layers', () => {
        const { map, asked } = fakeMap(['gpx-1', 'routing-controls-gpx-1-14', 'overpass-end'], []);
        hitsRoutingControls(map, [0, 0]);
        expect(asked).toEqual([['routing-controls-gpx-1-14']]);
    });
});
