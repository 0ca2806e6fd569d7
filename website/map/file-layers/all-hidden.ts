import { ListLevel, type GPXFile, type ListItem } from 'gpx';

type Indexed = ListItem & { fileId: string; trackIndex?: number; segmentIndex?: number; waypointIndex?: number };

/** True when every selected item is hidden; an empty selection counts as hidden. */
export function everySelectedHidden(
    selected: readonly ListItem[],
    fileOf: (fileId: string) => GPXFile | undefined,
): boolean {
    for (const item of selected as Indexed[]) {
        const file = fileOf(item.fileId);
        if (!file) continue;
        switch (item.level) {
            case ListLevel.FILE:
                if (!file.hidden) return false;
                break;
            case ListLevel.TRACK:
                // A track or segment the file no longer has counts as shown.
                if (!file.trk[item.trackIndex!]?.hidden) return false;
                break;
            case ListLevel.SEGMENT:
                if (!file.trk[item.trackIndex!]?.trkseg[item.segmentIndex!]?.hidden) return false;
                break;
            case ListLevel.WAYPOINTS:
                if (!file.hiddenWaypoints) return false;
                break;
            case ListLevel.WAYPOINT: {
                const waypoint = file.wpt[item.waypointIndex!];
                if (waypoint && !waypoint.hidden) return false;
                break;
            }
        }
    }
    return true;
}
