import { Waypoint } from 'gpx';
import { writable } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { MapPopup } from './map-popup';

type LngLat = { lng: number; lat: number } | [number, number];
const asPair = (p: LngLat): [number, number] => (Array.isArray(p) ? p : [p.lng, p.lat]);

/** A popup over a flat map where one degree is one pixel; the card host itself needs a page. */
function popupOnFlatMap() {
    const map = {
        project: (p: LngLat) => {
            const [x, y] = asPair(p);
            return { x, y };
        },
        on: vi.fn(),
        off: vi.fn(),
    };
    const popup = { setLngLat: vi.fn().mockReturnThis(), addTo: vi.fn().mockReturnThis(), remove: vi.fn() };
    const instance = Object.create(MapPopup.prototype) as MapPopup;
    Object.assign(instance, { map, popup, item: writable(null), maybeHideBinded: () => {} });
    instance.item.subscribe((value) => ((instance as unknown as { current: unknown }).current = value));
    return { instance, map, popup };
}

describe('MapPopup', () => {
    it('has (0, 0) as position without an item, the point otherwise', () => {
        const { instance } = popupOnFlatMap();
        expect(instance.getCoordinates()).toEqual([0, 0]);
        instance.item.set({ item: new Waypoint({ attributes: { lat: 20, lon: 10 } }) });
        expect(instance.getCoordinates()).toEqual([10, 20]);
        instance.item.set({ item: { lon: 3, lat: 4 } });
        expect(instance.getCoordinates()).toEqual([3, 4]);
    });

    it.each([
        [60, false],
        [61, true],
    ])('a pointer %s px away hides the card: %s', (distance, hidden) => {
        const { instance, popup } = popupOnFlatMap();
        instance.item.set({ item: new Waypoint({ attributes: { lat: 0, lon: 0 } }) });
        instance.maybeHide({ lngLat: { lng: distance * 0.6, lat: distance * 0.8 } } as never);
        expect(popup.remove).toHaveBeenCalledTimes(hidden ? 1 : 0);
    });

    it('setItem attaches hide, and nothing hides the card', () => {
        const { instance, popup, map } = popupOnFlatMap();
        const item = { item: new Waypoint({ attributes: { lat: 0, lon: 0 } }) } as {
            item: Waypoint;
            hide?: () => void;
        };
        instance.setItem(item);
        item.hide?.();
        expect(popup.remove).toHaveBeenCalledTimes(1);
        expect(map.off).toHaveBeenCalledWith('mousemove', instance.maybeHideBinded);
        instance.setItem(null);
        expect(popup.remove).toHaveBeenCalledTimes(2);
    });

    it('show places the card at the item and follows the pointer', () => {
        const { instance, popup, map } = popupOnFlatMap();
        instance.item.set({ item: new Waypoint({ attributes: { lat: 5, lon: 6 } }) });
        instance.show();
        expect(popup.setLngLat).toHaveBeenCalledWith([6, 5]);
        expect(popup.addTo).toHaveBeenCalledWith(map);
        expect(map.on).toHaveBeenCalledWith('mousemove', instance.maybeHideBinded);
    });
});
