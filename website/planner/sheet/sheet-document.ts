// The printable route sheet: its waypoint list, its facts and the one-page A4 document itself.
import { escapeHtml } from '../../shell/escape-html';
import type { PlanningMessage } from '../messages';
import { formatHours, type RouteSample, type TravelTimes } from '../../tools/travel/travel-time';
import { profileChartSvg } from '../compare/profile-chart';

export interface SheetWaypoint {
    name: string;
    desc: string;
    /** Distance along the route of the nearest sample. */
    km: number;
}

export interface WaypointSource {
    lat: number;
    lon: number;
    name?: string;
    desc?: string;
}

/** Every document text the sheet shows, already in the interface language. */
export interface SheetContent {
    title: string;
    /** [label, value] pairs. */
    facts: [string, string][];
    /** Data URL of the map picture, or "" for none. */
    mapImage: string;
    samples: RouteSample[];
    waypoints: SheetWaypoint[];
    notes: string;
    headings: { profile: string; waypoints: string; notes: string };
    /** "Created on", today's date, the site and the attribution, unescaped. */
    footer: { dateLabel: string; date: string; site: string; attribution: string };
}

/** Samples visited when looking for the nearest one: every one up to 4,000, then an even spread. */
function searchStep(count: number): number {
    return Math.max(1, Math.floor(count / 4000));
}

/** The km of the sample nearest to the point; equal distances keep the earlier sample. */
export function nearestSampleKm(samples: RouteSample[], lat: number, lon: number): number {
    if (samples.length === 0) return 0;
    const squeeze = Math.cos((lat * Math.PI) / 180);
    let best = Infinity;
    let km = 0;
    for (let i = 0; i < samples.length; i += searchStep(samples.length)) {
        const dLat = samples[i].lat - lat;
        const dLon = (samples[i].lon - lon) * squeeze;
        const distance = dLat * dLat + dLon * dLon;
        if (distance < best) {
            best = distance;
            km = samples[i].km;
        }
    }
    return km;
}

/** The waypoints of the files, in file order, placed along the route and sorted by km (stable). */
export function sheetWaypoints(files: WaypointSource[][], samples: RouteSample[]): SheetWaypoint[] {
    return files
        .flat()
        .map((waypoint) => ({
            name: waypoint.name ?? '',
            desc: waypoint.desc ?? '',
            km: nearestSampleKm(samples, waypoint.lat, waypoint.lon),
        }))
        .sort((a, b) => a.km - b.km);
}

export interface SheetFactInput {
    distanceKm: number;
    gain: number;
    loss: number;
    samples: RouteSample[];
    travel: TravelTimes;
    /** The activity's name as the pace settings show it. */
    activity: string;
}

/** The six facts, in the sheet's order; `label` gives the text of a planning key. */
export function sheetFacts(input: SheetFactInput, label: (key: PlanningMessage) => string): [string, string][] {
    let highest = -Infinity;
    let lowest = Infinity;
    for (const sample of input.samples) {
        if (sample.ele === undefined) continue;
        highest = Math.max(highest, sample.ele);
        lowest = Math.min(lowest, sample.ele);
    }
    const metres = (value: number) => (Number.isFinite(value) ? `${Math.round(value)} m` : '–');
    return [
        [label('compare.distance'), `${input.distanceKm.toFixed(1)} km`],
        [label('compare.gain'), `${Math.round(input.gain)} m`],
        [label('compare.loss'), `${Math.round(input.loss)} m`],
        [label('compare.max_ele'), metres(highest)],
        [label('compare.min_ele'), metres(lowest)],
        [`${label('compare.time')} (${input.activity.toLowerCase()})`, formatHours(input.travel.totalHours)],
    ];
}

const STYLE = `@page{size:A4;margin:14mm}
*{box-sizing:border-box}
body{font-family:'Segoe UI',Roboto,Helvetica,Arial,sans-serif;color:#0f2a33;margin:0}
header{display:flex;justify-content:space-between;align-items:flex-end;border-bottom:3px solid #0d9488;padding-bottom:6px;margin-bottom:10px}
h1{font-size:22px;margin:0}
.brand{color:#0d9488;font-weight:700;font-size:13px}
.facts{display:grid;grid-template-columns:repeat(6,1fr);gap:6px;margin-bottom:10px}
.fact{background:#eef8f6;border-radius:6px;padding:6px 8px}
.fact b{display:block;font-size:15px}
.fact span{font-size:10px;color:#3f5f66}
.map{width:100%;max-height:120mm;object-fit:cover;border-radius:6px;border:1px solid #cfe3df;display:block}
h2{font-size:13px;margin:12px 0 4px;color:#0d9488;text-transform:uppercase;letter-spacing:.04em}
table{width:100%;border-collapse:collapse;font-size:11px}
td{padding:3px 4px;border-bottom:1px solid #e3eeec;vertical-align:top}
td.km{width:60px;text-align:right;font-variant-numeric:tabular-nums;color:#3f5f66}
.notes{white-space:pre-wrap;font-size:11.5px;line-height:1.45}
footer{margin-top:12px;font-size:9px;color:#6b8a90}`;

/** The whole sheet as an HTML page; every outside text in it is escaped. */
export function sheetDocument(content: SheetContent): string {
    const facts = content.facts
        .map(([label, value]) => `<div class="fact"><b>${escapeHtml(value)}</b><span>${escapeHtml(label)}</span></div>`)
        .join('');
    // The picture is our own capture; only a data URL of an image is ever put in the page.
    const map = /^data:image\/[a-z]+;base64,[A-Za-z0-9+/=]*$/.test(content.mapImage)
        ? `<img class="map" src="${content.mapImage}" alt="">`
        : '';
    const profile = profileChartSvg([{ color: '#0d9488', points: content.samples }], 700, 170);
    const waypoints =
        content.waypoints.length === 0
            ? ''
            : `<h2>${escapeHtml(content.headings.waypoints)}</h2><table>${content.waypoints
                  .map(
                      (w) =>
                          `<tr><td class="km">${w.km.toFixed(1)} km</td><td><b>${escapeHtml(w.name)}</b>${
                              w.desc ? ` — ${escapeHtml(w.desc)}` : ''
                          }</td></tr>`,
                  )
                  .join('')}</table>`;
    const notes =
        content.notes.trim() === ''
            ? ''
            : `<h2>${escapeHtml(content.headings.notes)}</h2><div class="notes">${escapeHtml(content.notes)}</div>`;
    const { dateLabel, date, site, attribution } = content.footer;
    return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(content.title)}</title><style>${STYLE}</style></head><body>
<header><h1>${escapeHtml(content.title) || '—'}</h1><div class="brand">Tramvale</div></header>
<div class="facts">${facts}</div>
${map}
<h2>${escapeHtml(content.headings.profile)}</h2>${profile}
${waypoints}
${notes}
<footer>${escapeHtml([`${dateLabel} ${date}`, site, attribution].filter((part) => part !== '').join(' · '))}</footer>
</body></html>`;
}
