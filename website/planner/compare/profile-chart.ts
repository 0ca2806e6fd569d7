// Elevation profiles of one or more routes as an SVG text, for the comparison, the route sheet and the
// share image. Distances and elevations are always in km and m.
import { escapeHtml } from '../../shell/escape-html';
import type { RouteSample } from '../../tools/travel/travel-time';
import { resamplePointsByKm } from '../route';

export interface ChartSeries {
    color: string;
    points: RouteSample[];
}

const LEFT = 44;
const RIGHT = 10;
const TOP = 10;
const BOTTOM = 24;

/** A round step (1, 2 or 5 times a power of ten) splitting the range into about n parts; never zero. */
export function axisStep(range: number, n: number): number {
    const m = range / n;
    if (!(m > 0) || !Number.isFinite(m)) return 1;
    const p = 10 ** Math.floor(Math.log10(m));
    return [1, 2, 5, 10].map((f) => f * p).find((step) => step >= m) ?? 10 * p;
}

/** The elevation axis: the range padded and widened to multiples of 50 m. */
export function elevationAxis(lowest: number, highest: number): { lo: number; hi: number } {
    const pad = Math.max(20, (highest - lowest) * 0.08);
    return { lo: Math.floor((lowest - pad) / 50) * 50, hi: Math.ceil((highest + pad) / 50) * 50 };
}

type Elevated = RouteSample & { ele: number };

export function profileChartSvg(series: ChartSeries[], W = 640, H = 200): string {
    const kept = series
        .map((s, index) => {
            const last = s.points.at(-1)?.km ?? 0;
            const points = resamplePointsByKm(s.points, Math.max(0.01, last / 400)).filter(
                (p): p is Elevated => p.ele !== undefined,
            );
            return { color: s.color, points, index };
        })
        .filter((s) => s.points.length >= 2);
    if (kept.length === 0) return '';

    const maxKm = Math.max(...kept.map((s) => s.points[s.points.length - 1].km));
    let lowest = Infinity;
    let highest = -Infinity;
    for (const s of kept) {
        for (const p of s.points) {
            lowest = Math.min(lowest, p.ele);
            highest = Math.max(highest, p.ele);
        }
    }
    const { lo, hi } = elevationAxis(lowest, highest);
    const w = W - LEFT - RIGHT;
    const h = H - TOP - BOTTOM;
    const x = (km: number) => LEFT + (maxKm > 0 ? (km / maxKm) * w : 0);
    const y = (e: number) => TOP + h - ((e - lo) / (hi - lo)) * h;

    const parts: string[] = [];
    const eleStep = axisStep(hi - lo, 4);
    for (let v = Math.ceil(lo / eleStep) * eleStep; v <= hi; v += eleStep) {
        parts.push(
            `<line x1="${LEFT}" x2="${W - RIGHT}" y1="${y(v)}" y2="${y(v)}" stroke="#94a3b8" stroke-opacity="0.3"/>`,
            `<text x="38" y="${y(v) + 4}" font-size="10" text-anchor="end" fill="#64748b">${Math.round(v)} m</text>`,
        );
    }
    const kmStep = axisStep(maxKm, 6);
    for (let k = 0; k <= maxKm + 0.000001; k += kmStep) {
        parts.push(
            `<text x="${x(k)}" y="${H - 6}" font-size="10" text-anchor="middle" fill="#64748b">${Math.round(k * 10) / 10} km</text>`,
        );
    }
    const single = kept.length === 1;
    for (const s of kept) {
        const color = escapeHtml(s.color);
        const coordinates = s.points.map((p) => `${x(p.km).toFixed(1)},${y(p.ele).toFixed(1)}`).join(' ');
        if (single) {
            const floor = TOP + h;
            const first = s.points[0].km;
            const last = s.points[s.points.length - 1].km;
            parts.push(
                `<polygon points="${x(first).toFixed(1)},${floor.toFixed(1)} ${coordinates} ${x(last).toFixed(1)},${floor.toFixed(1)}" fill="${color}" fill-opacity="0.15" stroke="none"/>`,
            );
        }
        parts.push(
            `<polyline points="${coordinates}" fill="none" stroke="${color}" stroke-width="${single ? 2 : 1.8}" stroke-linejoin="round" data-i="${s.index}"/>`,
        );
    }
    return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${W} ${H}" width="100%" style="display:block">${parts.join('')}</svg>`;
}
