// What the share card draws and says about the selected route.
import type { GPXStatisticsGroup, TrackPoint } from 'gpx';
import type { RouteSample } from '../../tools/travel/travel-time';
import type { ShareMessage } from '../messages';

/** Distance, gain and highest point, as the card shows them. */
export function shareFacts(
    statistics: GPXStatisticsGroup<TrackPoint>,
    samples: RouteSample[],
    text: (key: ShareMessage) => string,
): [string, string][] {
    let highest = -Infinity;
    for (const sample of samples) if (sample.ele !== undefined) highest = Math.max(highest, sample.ele);
    return [
        [text('share.distance'), `${statistics.global.distance.total.toFixed(1)} km`],
        [text('share.gain'), `+${Math.round(statistics.global.elevation.gain)} m`],
        [text('share.max_ele'), Number.isFinite(highest) ? `${Math.round(highest)} m` : '–'],
    ];
}

/** The message offered with the image: title, distance and gain, and where it was planned. */
export function shareMessageText(title: string, facts: [string, string][], madeWith: string): string {
    return `${title} · ${facts[0][1]} · ${facts[1][1]}\n${madeWith}`;
}
