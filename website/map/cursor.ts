// The pointer shape over the map, decided from the requests of every tool: the highest request wins.
import { get, writable, type Readable } from 'svelte/store';

export enum MapCursorState {
    DEFAULT,
    LAYER_HOVER,
    TOOL_WITH_CROSSHAIR,
    WAYPOINT_HOVER,
    WAYPOINT_DRAGGING,
    ANCHOR_HOVER,
    ANCHOR_DRAGGING,
    SCISSORS,
    SPLIT_CONTROL,
    MAPILLARY_HOVER,
    STREET_VIEW_CROSSHAIR,
}

const scissorsSvg =
    '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="white" stroke="black" ' +
    'stroke-width="1.2" stroke-linecap="round" stroke-linejoin="round"><circle cx="6" cy="6" r="3"/><path d="M8.12 8.12 12 12"/>' +
    '<path d="M20 4 8.12 15.88"/><circle cx="6" cy="18" r="3"/><path d="M14.8 14.8 20 20"/></svg>';

const cursors: Record<MapCursorState, string> = {
    [MapCursorState.DEFAULT]: 'default',
    [MapCursorState.LAYER_HOVER]: 'pointer',
    [MapCursorState.TOOL_WITH_CROSSHAIR]: 'crosshair',
    [MapCursorState.WAYPOINT_HOVER]: 'pointer',
    [MapCursorState.WAYPOINT_DRAGGING]: 'grabbing',
    [MapCursorState.ANCHOR_HOVER]: 'pointer',
    [MapCursorState.ANCHOR_DRAGGING]: 'grabbing',
    [MapCursorState.SCISSORS]: `url("data:image/svg+xml,${encodeURIComponent(scissorsSvg)}") 12 12, auto`,
    [MapCursorState.SPLIT_CONTROL]: 'pointer',
    [MapCursorState.MAPILLARY_HOVER]: 'pointer',
    [MapCursorState.STREET_VIEW_CROSSHAIR]: 'crosshair',
};

export function cursorFor(states: Set<MapCursorState>): string {
    return cursors[states.size === 0 ? MapCursorState.DEFAULT : (Math.max(...states) as MapCursorState)];
}

interface CanvasHolder {
    getCanvas(): { style: { cursor: string } };
}

export class MapCursor {
    readonly _states = writable(new Set<MapCursorState>());

    constructor(private readonly _map: Readable<CanvasHolder | undefined>) {}

    notify(state: MapCursorState, on: boolean): void {
        const states = new Set(get(this._states));
        if (on === states.has(state)) return;
        if (on) states.add(state);
        else states.delete(state);
        this._states.set(states);
        const map = get(this._map);
        if (map) map.getCanvas().style.cursor = cursorFor(states);
    }
}
