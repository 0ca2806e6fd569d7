// Gathers the selected route's sheet from the stores and prints it.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { get } from 'svelte/store';
import { appSettings, fileStateCollection, gpxStatistics, selection, track } from '../../store';
import { getRouteSamples } from '../../tools/travel/travel-time';
import { captureMapImage } from '../map-capture';
import { planningMessage, type PlanningMessage } from '../messages';
import { routeTravelTimes } from '../route';
import { siteAddress } from '../share/site-address';
import { selectedFileIds } from '../route';
import { plannerActivity } from '../stores';
import { printDocument } from './print';
import { sheetDocument, sheetFacts, sheetWaypoints, type WaypointSource } from './sheet-document';

/** The texts of the map's attribution controls. */
function mapAttribution(map: MapLibreMap): string {
    return [...map.getContainer().querySelectorAll('.maplibregl-ctrl-attrib-inner')]
        .map((element) => element.textContent?.trim() ?? '')
        .filter((text) => text !== '')
        .join(' ');
}

function selectedWaypoints(): WaypointSource[][] {
    return selectedFileIds(get(selection), get(appSettings.fileOrder) ?? []).map((id) =>
        (fileStateCollection.getFile(id)?.wpt ?? []).map((waypoint) => ({
            lat: waypoint.attributes.lat,
            lon: waypoint.attributes.lon,
            name: waypoint.name,
            desc: waypoint.desc,
        })),
    );
}

/** Builds the sheet of the selection with its title and notes and opens the print dialog on it. */
export async function printRouteSheet(map: MapLibreMap, title: string, notes: string, lang?: string): Promise<void> {
    const text = (key: PlanningMessage) => planningMessage(key, lang);
    const statistics = get(gpxStatistics);
    const samples = getRouteSamples(statistics);
    const travel = routeTravelTimes(statistics);
    const mapImage = await captureMapImage(map);
    const facts = sheetFacts(
        {
            distanceKm: statistics.global.distance.total,
            gain: statistics.global.elevation.gain,
            loss: statistics.global.elevation.loss,
            samples,
            travel,
            activity: text(`activity.${get(plannerActivity)}`),
        },
        text,
    );
    track('sheet.print');
    await printDocument(
        sheetDocument({
            title,
            facts,
            mapImage,
            samples,
            waypoints: sheetWaypoints(selectedWaypoints(), samples),
            notes,
            headings: {
                profile: text('compare.profiles'),
                waypoints: text('sheet.waypoints'),
                notes: text('sheet.notes'),
            },
            footer: {
                dateLabel: text('sheet.date'),
                date: new Date().toLocaleDateString(),
                site: siteAddress,
                attribution: mapAttribution(map),
            },
        }),
    );
}
