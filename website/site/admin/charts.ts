// The dashboard's charts: what each one draws of the summary, without animation, filling its box.
import { Chart, registerables, type ChartConfiguration } from 'chart.js';
import { daySeries, hourSeries, label, toolLabel } from './labels';
import type { AnalyticsSummary, KeyVisitors } from './summary';

// The dashboard uses line, bar and doughnut charts with their scales, legend and tooltips.
Chart.register(...registerables);

export const palette = [
    '#0d9488',
    '#f59e0b',
    '#6366f1',
    '#ef4444',
    '#10b981',
    '#ec4899',
    '#0ea5e9',
    '#84cc16',
    '#a855f7',
    '#64748b',
];
/** Colour n of the palette, counted from 1. */
const colour = (n: number): string => palette[n - 1];

const GRID = 'rgba(148,163,184,0.15)';
const DOUGHNUT_ROWS = 8;

export type ChartName =
    'daily' | 'tools' | 'actions' | 'funnel' | 'hours' | 'devices' | 'platforms' | 'languages' | 'accounts';

const base = { responsive: true, maintainAspectRatio: false, animation: false } as const;
const grid = { grid: { color: GRID } };
const counts = { ...grid, beginAtZero: true, ticks: { precision: 0 } };
const noLegend = { legend: { display: false } };

function lineChart(labels: string[], datasets: ChartConfiguration<'line'>['data']['datasets']): ChartConfiguration {
    return {
        type: 'line',
        data: { labels, datasets },
        options: { ...base, scales: { x: grid, y: counts } },
    } as ChartConfiguration;
}

function barChart(
    labels: string[],
    datasets: ChartConfiguration<'bar'>['data']['datasets'],
    { horizontal = false, legend = true } = {},
): ChartConfiguration {
    return {
        type: 'bar',
        data: { labels, datasets },
        options: {
            ...base,
            indexAxis: horizontal ? 'y' : 'x',
            plugins: legend ? {} : noLegend,
            scales: horizontal ? { x: counts, y: grid } : { x: grid, y: counts },
        },
    } as ChartConfiguration;
}

function doughnut(rows: readonly KeyVisitors[]): ChartConfiguration {
    const shown = rows.slice(0, DOUGHNUT_ROWS);
    return {
        type: 'doughnut',
        data: {
            labels: shown.map((row) => label(row.key)),
            datasets: [{ data: shown.map((row) => row.visitors), backgroundColor: palette.slice(0, shown.length) }],
        },
        options: { ...base, plugins: { legend: { position: 'bottom' } } },
    } as ChartConfiguration;
}

/** Every chart of the dashboard for a summary of `days` days, by the name of its canvas. */
export function chartConfigurations(
    summary: AnalyticsSummary,
    days: number,
    now: number,
): Record<ChartName, ChartConfiguration> {
    const visitors = daySeries(summary.daily, 'visitors', days, now);
    const sessions = daySeries(summary.daily, 'sessions', days, now);
    const pageViews = daySeries(summary.daily, 'page_views', days, now);
    const accounts = daySeries(summary.accounts.daily, 'count', days, now);
    const line = { tension: 0.3 };
    const funnel = summary.funnel;
    return {
        daily: lineChart(visitors.labels, [
            {
                ...line,
                label: 'Visitants',
                data: visitors.values,
                borderColor: colour(1),
                backgroundColor: 'rgba(13,148,136,0.12)',
                fill: true,
            },
            { ...line, label: 'Visites', data: sessions.values, borderColor: colour(2), backgroundColor: colour(2) },
            {
                ...line,
                label: 'Pàgines vistes',
                data: pageViews.values,
                borderColor: colour(3),
                backgroundColor: colour(3),
            },
        ]),
        tools: barChart(
            summary.tools.map((row) => toolLabel(row.tool)),
            [
                { label: 'Vegades obertes', data: summary.tools.map((row) => row.opens), backgroundColor: colour(1) },
                {
                    label: 'Visites que l’obren',
                    data: summary.tools.map((row) => row.sessions),
                    backgroundColor: colour(2),
                },
            ],
            { horizontal: true },
        ),
        actions: barChart(
            summary.actions.map((row) => label(row.name)),
            [{ label: 'Vegades', data: summary.actions.map((row) => row.count), backgroundColor: colour(3) }],
            { horizontal: true, legend: false },
        ),
        funnel: barChart(
            ['Visites', 'Obren l’editor', 'Fan o obren una ruta', 'Exporten o comparteixen'],
            [
                {
                    data: [funnel.sessions, funnel.used_app, funnel.had_route, funnel.exported],
                    backgroundColor: [colour(7), colour(1), colour(5), colour(2)],
                },
            ],
            { legend: false },
        ),
        hours: barChart(
            Array.from({ length: 24 }, (_, hour) => `${hour}h`),
            [{ data: hourSeries(summary.hours), backgroundColor: colour(7) }],
            { legend: false },
        ),
        devices: doughnut(summary.devices),
        platforms: doughnut(summary.platforms),
        languages: doughnut(summary.languages),
        accounts: barChart(
            accounts.labels,
            [{ label: 'Comptes nous', data: accounts.values, backgroundColor: colour(5) }],
            { legend: false },
        ),
    };
}

/** Draws each chart on its canvas; the charts drawn before are the caller's to destroy. */
export function drawCharts(
    canvases: Partial<Record<ChartName, HTMLCanvasElement>>,
    summary: AnalyticsSummary,
    days: number,
    now: number,
): Chart[] {
    const configurations = chartConfigurations(summary, days, now);
    return (Object.keys(configurations) as ChartName[]).flatMap((name) => {
        const canvas = canvases[name];
        return canvas ? [new Chart(canvas, configurations[name])] : [];
    });
}
