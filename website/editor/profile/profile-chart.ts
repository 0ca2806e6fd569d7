import {
    Chart,
    Decimation,
    Filler,
    LinearScale,
    LineController,
    LineElement,
    PointElement,
    Tooltip,
    type ChartConfiguration,
    type ScriptableLineSegmentContext,
    type TooltipItem,
} from 'chart.js';
import type { GPXGlobalStatistics, GPXStatisticsGroup, TrackPoint } from 'gpx';
import { get, type Readable, type Unsubscriber, type Writable } from 'svelte/store';
import { _, type CatalogueKey } from '../../shell/i18n';
import {
    distanceUnitLabel,
    elevationUnitLabel,
    formatCadence,
    formatDistance,
    formatElevation,
    formatHeartRate,
    formatPower,
    formatTemperature,
    formatVelocity,
    toUserDistance,
} from '../../shell/units';
import { linesTaken } from '../../map/file-layers/line-updates';
import { appSettings, type AdditionalDataset, type ElevationFill } from '../../store/settings/app-settings';
import { getSlopeColor, highwayFill, surfaceColor, type Fill } from './colors';
import { axisTick, tickDecimals, tickValues } from './ticks';
import {
    buildSeries,
    EXTRA_SERIES,
    pointNear,
    SHORT_SERIES,
    type ElevationPoint,
    type ProfilePoint,
    type ProfileSeries,
} from './series';

/** The distance unit the axes are labelled in. */
const units = () => get(appSettings.distanceUnits);

Chart.register(LineController, LineElement, PointElement, LinearScale, Filler, Tooltip, Decimation);

export type SlicedStatistics = [GPXGlobalStatistics, number, number] | undefined;

export interface ProfileStores {
    gpxStatistics: Readable<GPXStatisticsGroup<TrackPoint>>;
    slicedGPXStatistics: Writable<SlicedStatistics>;
    hoveredPoint: Writable<TrackPoint | null>;
    additionalDatasets: Readable<AdditionalDataset[]>;
    elevationFill: Readable<ElevationFill>;
}

const ELEVATION_LINE = '#0d9488';
const ELEVATION_AREA = 'rgba(20, 184, 166, 0.28)';
const FONT_FAMILY =
    'system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif, "Apple Color Emoji", "Segoe UI Emoji", "Noto Color Emoji"';

type LineChart = Chart<'line', (ProfilePoint | ElevationPoint)[]>;

/** The chart of one elevation profile: series, fills, tooltips, hover, slicing by drag, zoom and pan. */
export class ElevationProfileChart {
    _chart: LineChart | null = null;
    _canvas: HTMLCanvasElement;
    _overlay: HTMLCanvasElement;
    _dragging = false;
    _panning = false;
    _gpxStatistics: ProfileStores['gpxStatistics'];
    _slicedGPXStatistics: ProfileStores['slicedGPXStatistics'];
    _hoveredPoint: ProfileStores['hoveredPoint'];
    _additionalDatasets: ProfileStores['additionalDatasets'];
    _elevationFill: ProfileStores['elevationFill'];
    private _unsubscribes: Unsubscriber[] = [];
    private _destroyed = false;
    private _selecting = false;
    private _selectionStart: number | undefined;
    private readonly _listeners: [string, (event: PointerEvent) => void][] = [];
    /** What the drawn series were built from, and the series (every point's position for lookups exact to the point). */
    private _built: { statistics: GPXStatisticsGroup<TrackPoint>; units: string; series: ProfileSeries } | undefined;
    /** The pointer's x over the canvas (CSS pixels from its left edge), while it is there. */
    private _pointerX: number | undefined;
    /** Whether changed statistics or units wait to be drawn. */
    private _dataSoon = false;
    /** The frame awaited to draw them, while one is. */
    private _dataFrame: number | undefined;
    /** Settles once the chart is built and follows its stores. */
    readonly ready: Promise<void>;

    constructor(stores: ProfileStores, canvas: HTMLCanvasElement, overlay: HTMLCanvasElement) {
        this._gpxStatistics = stores.gpxStatistics;
        this._slicedGPXStatistics = stores.slicedGPXStatistics;
        this._hoveredPoint = stores.hoveredPoint;
        this._additionalDatasets = stores.additionalDatasets;
        this._elevationFill = stores.elevationFill;
        this._canvas = canvas;
        this._overlay = overlay;
        this.ready = this._setUp();
    }

    private async _setUp(): Promise<void> {
        // The zoom extension reads the window when it loads, so it is loaded only in the page.
        const zoom = (await import('chartjs-plugin-zoom')).default;
        if (this._destroyed) return;
        Chart.register(zoom);
        this.initialize();
        const { distanceUnits, velocityUnits, temperatureUnits } = appSettings;
        this._unsubscribes.push(
            this._gpxStatistics.subscribe(() => this._updateDataSoon()),
            distanceUnits.subscribe(() => this._updateDataSoon()),
            velocityUnits.subscribe(() => this._updateDataSoon()),
            temperatureUnits.subscribe(() => this._updateDataSoon()),
            this._slicedGPXStatistics.subscribe(() => this.updateOverlay()),
            this._additionalDatasets.subscribe(() => this.updateDataVisibility()),
            this._elevationFill.subscribe(() => this.updateFill()),
        );
        this.updateData();
    }

    /**
     * Draws changed statistics or units soon, once: an edit changes the map's line in the same update, and
     * the map sends it to its worker only after the page's work of that update, so the chart built here
     * would hold the line back. In the next frame, the chart of a long selection waits, once, for a new line
     * the map's worker has not taken yet (a file just opened): the worker's reply would wait behind the
     * chart, while after it the worker makes the line's tiles as the chart is built. The frame paints both
     * the chart and the statistics beside it.
     */
    private _updateDataSoon(): void {
        if (this._dataSoon) return;
        this._dataSoon = true;
        this._dataFrame = requestAnimationFrame(() => {
            this._dataFrame = undefined;
            const long = get(this._gpxStatistics).global.length > SHORT_SERIES;
            const taken = long ? linesTaken() : undefined;
            if (!taken) return this._drawData();
            void taken.then(() => {
                if (!this._destroyed) this._dataFrame = requestAnimationFrame(() => this._drawData());
            });
        });
    }

    private _drawData(): void {
        this._dataFrame = undefined;
        this._dataSoon = false;
        this.updateData();
    }

    initialize(): void {
        Chart.defaults.font.family = FONT_FAMILY;
        const pace = () => get(appSettings.velocityUnits) === 'pace';
        const extraAxis = (reverse: () => boolean = () => false) => ({
            type: 'linear' as const,
            position: 'right' as const,
            display: false,
            grid: { display: false },
            get reverse() {
                return reverse();
            },
        });
        const config: ChartConfiguration<'line', (ProfilePoint | ElevationPoint)[]> = {
            type: 'line',
            data: { datasets: [] },
            options: {
                animation: false,
                parsing: false,
                normalized: true,
                maintainAspectRatio: false,
                responsive: true,
                onResize: () => this.updateOverlay(),
                scales: {
                    x: {
                        type: 'linear',
                        ticks: {
                            callback: (value, _index, ticks) =>
                                axisTick(Number(value), distanceUnitLabel(units()), tickDecimals(tickValues(ticks))),
                            align: 'inner',
                            maxRotation: 0,
                        },
                    },
                    y: {
                        type: 'linear',
                        ticks: {
                            callback: (value, _index, ticks) =>
                                axisTick(Number(value), elevationUnitLabel(units()), tickDecimals(tickValues(ticks))),
                        },
                    },
                    yspeed: extraAxis(pace),
                    yhr: extraAxis(),
                    ycad: extraAxis(),
                    yatemp: extraAxis(),
                    ypower: extraAxis(),
                },
                datasets: {
                    line: {
                        pointRadius: 0,
                        tension: 0.4,
                        borderWidth: 2,
                        cubicInterpolationMode: 'monotone',
                        spanGaps: false,
                    },
                },
                interaction: { mode: 'nearest', axis: 'x', intersect: false },
                plugins: {
                    legend: { display: false },
                    decimation: { enabled: true, algorithm: 'min-max' },
                    tooltip: {
                        enabled: true,
                        filter: () => !this._dragging && !this._panning,
                        callbacks: {
                            title: () => '',
                            label: (item) => this._tooltipLabel(item),
                            afterBody: (items) => this._tooltipDetails(items),
                        },
                    },
                    zoom: {
                        pan: {
                            enabled: true,
                            mode: 'x',
                            modifierKey: 'shift',
                            onPanStart: () => {
                                this._panning = true;
                                this._slicedGPXStatistics.set(undefined);
                                return true;
                            },
                            onPanComplete: () => {
                                this._panning = false;
                            },
                        },
                        zoom: {
                            wheel: { enabled: true },
                            mode: 'x',
                            onZoomStart: ({ chart, event }) => {
                                const wheel = event as WheelEvent | undefined;
                                const full = this._fullRange();
                                const span = full / chart.getZoomLevel();
                                if (wheel && wheel.deltaY < 0 && span < 0.01) return false;
                                this._slicedGPXStatistics.set(undefined);
                                return true;
                            },
                        },
                        limits: { x: { min: 'original', max: 'original', minRange: 1 } },
                    },
                },
            },
            plugins: [
                {
                    id: 'toggleMarker',
                    afterEvent: (_chart, args) => {
                        if (args.event.type === 'mouseout') this._hoveredPoint.set(null);
                    },
                },
            ],
        };
        this._chart = new Chart(this._canvas, config);
        this._listen();
    }

    private _fullRange(): number {
        const elevation = this._elevationData();
        return elevation.length > 0 ? elevation[elevation.length - 1].x - elevation[0].x : 0;
    }

    /** The elevation records the chart draws: after decimation, the decimated ones. */
    private _elevationData(): ElevationPoint[] {
        return (this._chart?.data.datasets[0]?.data ?? []) as ElevationPoint[];
    }

    private _tooltipLabel(item: TooltipItem<'line'>): string {
        const raw = item.raw as ProfilePoint | ElevationPoint;
        const y = raw.y ?? 0;
        switch (item.datasetIndex) {
            case 0:
                this._hoveredPoint.set(this._dragging ? null : this._hoveredTrackPoint(raw as ElevationPoint));
                return `${_('quantities.elevation')}: ${formatElevation(y, appSettings, false)}`;
            case 1:
                return `${_(get(appSettings.velocityUnits) === 'pace' ? 'quantities.pace' : 'quantities.speed')}: ${formatVelocity(y, appSettings, false)}`;
            case 2:
                return `${_('quantities.heartrate')}: ${formatHeartRate(y)}`;
            case 3:
                return `${_('quantities.cadence')}: ${formatCadence(y)}`;
            case 4:
                return `${_('quantities.temperature')}: ${formatTemperature(y, appSettings, false)}`;
            default:
                return `${_('quantities.power')}: ${formatPower(y)}`;
        }
    }

    private _tooltipDetails(items: TooltipItem<'line'>[]): string[] {
        const item = items.find((candidate) => candidate.datasetIndex === 0);
        if (!item) return [];
        const point = item.raw as ElevationPoint;
        const fill = get(this._elevationFill);
        const lines = [`${_('quantities.distance')}: ${formatDistance(point.x, appSettings, false)}`];
        let slope = `${_('quantities.slope')}: ${point.slope.at.toFixed(1)} %`;
        if (fill === 'slope') {
            slope += ` (${formatDistance(point.slope.length, appSettings)} @${point.slope.segment.toFixed(1)} %)`;
        }
        lines.push(slope);
        const ext = point.extensions;
        if (fill === 'surface') {
            lines.push(
                `${_('quantities.surface')}: ${_(`toolbar.routing.surface.${ext.surface ?? 'unknown'}` as CatalogueKey)}`,
            );
        }
        if (fill === 'highway') {
            let highway = `${_('quantities.highway')}: ${_(`toolbar.routing.highway.${ext.highway ?? 'unknown'}` as CatalogueKey)}`;
            if (ext.sac_scale) highway += ` (${_(`toolbar.routing.sac_scale.${ext.sac_scale}` as CatalogueKey)})`;
            lines.push(highway);
            if (ext.mtb_scale) lines.push(`${_('toolbar.routing.mtb_scale')}: ${ext.mtb_scale}`);
        }
        if (point.time) lines.push(`${_('quantities.time')}: ${point.time.toLocaleString(documentLanguage())}`);
        return lines.map((line) => `    ${line}`);
    }

    /**
     * The point under the pointer, exact to the point though the chart draws fewer: the hover marker
     * follows every point, not only the drawn ones.
     */
    private _hoveredTrackPoint(drawn: ElevationPoint): TrackPoint {
        const chart = this._chart;
        const positions = this._built?.series.positions;
        if (!chart || !positions || this._pointerX === undefined) return drawn.point;
        const index = pointNear(positions, chart.scales.x.getValueForPixel(this._pointerX) ?? drawn.x);
        return (index === undefined ? undefined : this._built?.statistics.getTrackPoint(index)?.trkpt) ?? drawn.point;
    }

    /** The global point index under the pointer (exact to the point), 0 left of the plot, the last right of it. */
    private _indexAt(event: PointerEvent): number | undefined {
        const chart = this._chart;
        const positions = this._built?.series.positions;
        if (!chart || !positions || positions.index.length === 0) return undefined;
        const x = event.clientX - this._canvas.getBoundingClientRect().left;
        if (x < chart.chartArea.left) return 0;
        if (x > chart.chartArea.right) return positions.index[positions.index.length - 1];
        return pointNear(positions, chart.scales.x.getValueForPixel(x) ?? 0);
    }

    private _listen(): void {
        const on = (type: string, handler: (event: PointerEvent) => void, target: EventTarget = this._canvas) => {
            target.addEventListener(type, handler as EventListener);
            this._listeners.push([type, handler]);
        };
        on('pointermove', (event) => (this._pointerX = event.clientX - this._canvas.getBoundingClientRect().left));
        on('pointerleave', () => (this._pointerX = undefined));
        on('pointerdown', (event) => {
            if (event.shiftKey || event.button !== 0) return;
            this._selecting = true;
            this._canvas.style.cursor = 'col-resize';
            this._selectionStart = this._indexAt(event);
        });
        on('pointermove', (event) => {
            if (!this._selecting) return;
            this._dragging = true;
            const index = this._indexAt(event);
            if (index === undefined) return;
            if (this._selectionStart === undefined) this._selectionStart = index;
            if (index !== this._selectionStart) {
                const start = Math.min(index, this._selectionStart);
                const end = Math.max(index, this._selectionStart);
                this._slicedGPXStatistics.set([get(this._gpxStatistics).sliced(start, end), start, end]);
            }
        });
        on('pointerup', (event) => {
            if (!this._selecting) return;
            this._selecting = false;
            this._dragging = false;
            this._canvas.style.cursor = '';
            if (this._indexAt(event) === this._selectionStart) this._slicedGPXStatistics.set(undefined);
        });
    }

    updateData(): void {
        const chart = this._chart;
        if (!chart) return;
        const units = {
            distance: get(appSettings.distanceUnits),
            velocity: get(appSettings.velocityUnits),
            temperature: get(appSettings.temperatureUnits),
        };
        // A selection of the same segments in the same units is drawn already (set-up subscribes to four stores at once).
        const statistics = get(this._gpxStatistics);
        const key = `${units.distance} ${units.velocity} ${units.temperature}`;
        if (this._built?.statistics === statistics && this._built.units === key) return;
        const series = buildSeries(statistics, units);
        this._built = { statistics, units: key, series };
        // The statistics beside the chart take their new width in this frame: the chart takes its new size
        // now, while it holds no records (a resize draws them), not in a second drawing of the new records
        // once the resize is observed a frame later.
        chart.data.datasets = [];
        chart.resize();
        chart.data.datasets = [
            {
                label: _('quantities.elevation'),
                data: series.elevation,
                fill: 'start',
                borderColor: ELEVATION_LINE,
                backgroundColor: ELEVATION_AREA,
                order: 1,
                yAxisID: 'y',
            },
            ...EXTRA_SERIES.map(({ key, axis }) => ({ label: key, data: series.extra[key], yAxisID: axis, order: 0 })),
        ];
        const x = chart.options.scales!.x!;
        x.min = 0;
        x.max = series.length;
        this.setVisibility();
        this.setFill();
        // A new selection starts unzoomed: the zoom extension takes the limits just set as the unzoomed ones
        // (any zoom is dropped with them) and draws the chart once.
        if (chart.resetZoom) chart.resetZoom('none');
        else chart.update('none');
    }

    setVisibility(): void {
        const chart = this._chart;
        if (!chart || chart.data.datasets.length !== 6) return;
        const shown = get(this._additionalDatasets);
        EXTRA_SERIES.forEach(({ key }, k) => chart.setDatasetVisibility(k + 1, shown.includes(key)));
    }

    updateDataVisibility(): void {
        this.setVisibility();
        this._chart?.update('none');
    }

    slopeFillCallback = (context: ScriptableLineSegmentContext): Fill =>
        this._first(context, (point) => getSlopeColor(point.slope.segment));
    surfaceFillCallback = (context: ScriptableLineSegmentContext): Fill =>
        this._first(context, (point) => surfaceColor(point.extensions.surface));
    highwayFillCallback = (context: ScriptableLineSegmentContext): Fill =>
        this._first(context, (point) => highwayFill(point.extensions));

    /** The colour of a segment, from the record of its first point as drawn (decimated when decimation ran). */
    private _first(context: ScriptableLineSegmentContext, color: (point: ElevationPoint) => Fill): Fill {
        const point = this._elevationData()[context.p0DataIndex];
        return point ? color(point) : ELEVATION_AREA;
    }

    setFill(): void {
        const dataset = this._chart?.data.datasets[0];
        if (!dataset) return;
        const fill = get(this._elevationFill);
        const callback =
            fill === 'slope'
                ? this.slopeFillCallback
                : fill === 'surface'
                  ? this.surfaceFillCallback
                  : fill === 'highway'
                    ? this.highwayFillCallback
                    : undefined;
        dataset.segment = callback ? { backgroundColor: callback as never } : undefined;
    }

    updateFill(): void {
        this.setFill();
        this._chart?.update('none');
    }

    updateOverlay(): void {
        const chart = this._chart;
        if (!chart) return;
        const ratio = window.devicePixelRatio || 1;
        this._overlay.width = this._canvas.width / ratio;
        this._overlay.height = this._canvas.height / ratio;
        const context = this._overlay.getContext('2d');
        if (!context) return;
        context.clearRect(0, 0, this._overlay.width, this._overlay.height);
        const sliced = get(this._slicedGPXStatistics);
        if (!sliced) return;
        const statistics = get(this._gpxStatistics);
        const distance = (index: number) => statistics.getTrackPoint(index)?.distance.total;
        const startKm = distance(sliced[1]);
        const endKm = distance(sliced[2]);
        if (startKm === undefined || endKm === undefined) return;
        const units = get(appSettings.distanceUnits);
        const toX = (km: number) => chart.scales.x.getPixelForValue(toUserDistance(km, units));
        const left = Math.max(chart.chartArea.left, toX(startKm));
        const right = Math.min(chart.chartArea.right, toX(endKm));
        const dark = document.documentElement.classList.contains('dark');
        context.fillStyle = dark ? 'rgba(255, 255, 255, 0.2)' : 'rgba(0, 0, 0, 0.1)';
        context.fillRect(
            left,
            chart.chartArea.top,
            Math.max(0, right - left),
            chart.chartArea.bottom - chart.chartArea.top,
        );
    }

    destroy(): void {
        this._destroyed = true;
        if (this._dataFrame !== undefined) cancelAnimationFrame(this._dataFrame);
        for (const unsubscribe of this._unsubscribes) unsubscribe();
        this._unsubscribes = [];
        for (const [type, handler] of this._listeners) this._canvas.removeEventListener(type, handler as EventListener);
        this._listeners.length = 0;
        this._chart?.destroy();
        this._chart = null;
    }
}

function documentLanguage(): string | undefined {
    return typeof document === 'undefined' ? undefined : document.documentElement.lang || undefined;
}
