import { fileActionManager } from '../../store/history/file-action-manager';
import { lookUpElevations } from '../../store/ports/terrain';

/**
 * Moves a dropped waypoint in one undoable step, with the elevation of the drop point. Where no terrain is
 * known the waypoint moves all the same and loses its old elevation rather than keep one of another place.
 * `isCurrent` tells whether a newer drag has started meanwhile; then this drop is dropped.
 */
export async function dropWaypoint(
    fileId: string,
    waypointIndex: number,
    at: { lat: number; lon: number },
    isCurrent: () => boolean,
): Promise<boolean> {
    let elevation: number | undefined;
    try {
        [elevation] = await lookUpElevations([at]);
    } catch {
        elevation = undefined;
    }
    if (!isCurrent()) return false;
    return fileActionManager.applyToFile(fileId, (file) => {
        const waypoint = file.wpt[waypointIndex];
        if (!waypoint) return;
        waypoint.setCoordinates({ lat: at.lat, lon: at.lon });
        waypoint.ele = elevation;
    });
}
