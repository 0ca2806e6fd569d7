import { writable } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { cursorFor, MapCursor, MapCursorState } from './cursor';

describe('map cursor', () => {
    it('shows the highest request; releasing it shows the next', () => {
        const canvas = { style: { cursor: '' } };
        const cursor = new MapCursor(writable({ getCanvas: () => canvas }));
        cursor.notify(MapCursorState.WAYPOINT_HOVER, true);
        expect(canvas.style.cursor).toBe('pointer');
        cursor.notify(MapCursorState.SCISSORS, true);
        expect(canvas.style.cursor).toMatch(/^url\("data:image\/svg\+xml,.*"\) 12 12, auto$/);
        cursor.notify(MapCursorState.SCISSORS, false);
        expect(canvas.style.cursor).toBe('pointer');
        cursor.notify(MapCursorState.WAYPOINT_HOVER, false);
        expect(canvas.style.cursor).toBe('default');
    });

    it('keeps the requests while there is no map and writes nothing', () => {
        const store = writable<{ getCanvas(): { style: { cursor: string } } } | undefined>(undefined);
        const cursor = new MapCursor(store);
        cursor.notify(MapCursorState.ANCHOR_DRAGGING, true);
        const canvas = { style: { cursor: '' } };
        store.set({ getCanvas: () => canvas });
        expect(canvas.style.cursor).toBe('');
        cursor.notify(MapCursorState.LAYER_HOVER, true);
        expect(canvas.style.cursor).toBe('grabbing');
    });

    it.each([
        [[], 'default'],
        [[MapCursorState.LAYER_HOVER, MapCursorState.TOOL_WITH_CROSSHAIR], 'crosshair'],
        [[MapCursorState.STREET_VIEW_CROSSHAIR, MapCursorState.ANCHOR_DRAGGING], 'crosshair'],
        [[MapCursorState.WAYPOINT_DRAGGING], 'grabbing'],
    ])('%j → %s', (states, expected) => expect(cursorFor(new Set(states))).toBe(expected));
});
