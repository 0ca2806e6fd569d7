// The selection as the route to follow.
import { get } from 'svelte/store';
import { appSettings, fileStateCollection, gpxStatistics, selection } from '../../store';
import { getRouteSamples } from '../../tools/travel/travel-time';
import { selectedFileIds } from '../route';
import { navigationMessage } from './messages';
import { buildNavRoute, type NavRoute } from './nav-route';

export function navRouteFromSelection(): NavRoute {
    const files = selectedFileIds(get(selection), get(appSettings.fileOrder) ?? [])
        .map((id) => fileStateCollection.getFile(id))
        .filter((file) => file !== undefined);
    const name = files[0]?.metadata.name || navigationMessage('route');
    const waypoints = files.flatMap((file) =>
        file.wpt.map((w) => ({ lat: w.getLatitude(), lon: w.getLongitude(), name: w.name })),
    );
    return buildNavRoute(name, getRouteSamples(get(gpxStatistics)), waypoints);
}
