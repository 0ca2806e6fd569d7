// Follows the user's position along a route and records the outing: one session serves the navigation
// panel and the mobile shell.
import { GPXFile } from 'gpx';
import { derived, get, writable, type Readable } from 'svelte/store';
import { fileActions, selection, track } from '../../store';
import { i18n } from '../../shell/i18n';
import { localStore } from '../../shell/localStore';
import {
    activityKey,
    activityRules,
    estimateNavHours,
    isWinterSeason,
    readActivity,
    readItem,
    readTrackingSettings,
    settingsKey,
    writeItem,
    type NavActivity,
    type TrackingSettings,
} from './activity';
import { askNotificationPermission, playAlert, unlockAudio, type AlertKind } from './alerts';
import { planeDistance, type LatLon } from './geometry';
import { watchGpsPosition, type GpsError, type GpsFix } from './gps';
import { navigationMessage } from './messages';
import { nativeServices } from './native';
import { matchToRoute, type NavRoute, type NavWaypoint, type RoutePosition } from './nav-route';
import { parseSavedSession, sessionKey, type RecordedPoint, type SavedTrackingSession } from './saved-session';
import { detectTurns, type Turn } from './turns';
import { bestEffort } from '../../shell/best-effort';

export type TrackingStatus = 'idle' | 'running' | 'paused';

/** Fixes less accurate than this are recorded but not matched to the route, m. */
const matchAccuracy = 80;
/** A recorded point is kept only this far from the previous one, m. */
const recordSpacing = 3;
/** Stretches faster than this count as moving time, km/h. */
const movingSpeed = 0.5;
const offRouteRepeatMs = 45_000;
/** Waypoints and the destination count as reached within this distance, m. */
const reachedMetres = 40;
const persistEveryMs = 15_000;
const directionStepMetres = 60;
const sosAltitude = 1200;

export interface TrackingServices {
    now(): number;
    storage(): Storage | undefined;
    watch: typeof watchGpsPosition;
    alert: typeof playAlert;
    /** Prepares sound and notifications; called from the user's action that starts a session. */
    prepareAlerts(): void;
    keepScreenOn(on: boolean): void;
    /** Adds the recorded file as one undoable step and selects it; resolves with its id, or none when refused. */
    saveTrack(file: GPXFile): Promise<string | undefined>;
    track(name: string, properties: Record<string, unknown>): void;
    dateText(time: number): string;
}

const browserServices: TrackingServices = {
    now: () => Date.now(),
    storage: localStore,
    watch: watchGpsPosition,
    alert: playAlert,
    prepareAlerts() {
        unlockAudio();
        void askNotificationPermission();
    },
    keepScreenOn(on) {
        const keepAwake = nativeServices()?.KeepAwake;
        bestEffort(on ? keepAwake?.keepAwake() : keepAwake?.allowSleep(), 'keeping the screen on');
    },
    async saveTrack(file) {
        const id = await fileActions.add(file);
        if (id !== undefined) selection.selectFileWhenLoaded(id);
        return id;
    },
    track,
    dateText: (time) => new Date(time).toLocaleDateString(i18n.lang),
};

type TurnStage = 'ahead' | 'now';

interface DirectionAnchor extends LatLon {
    km: number;
}

export class TrackingSession {
    readonly status = writable<TrackingStatus>('idle');
    /** Opened by the shell's SOS button; nothing here sets it. */
    readonly sosOpen = writable(false);
    readonly route = writable<NavRoute | null>(null);
    readonly fix = writable<GpsFix | null>(null);
    readonly position = writable<RoutePosition | null>(null);
    readonly offRoute = writable(false);
    readonly wrongDirection = writable(false);
    readonly arrived = writable(false);
    readonly error = writable<GpsError | null>(null);
    readonly recordedCount = writable(0);
    readonly recordedKm = writable(0);
    readonly settings: ReturnType<typeof writable<TrackingSettings>>;
    readonly activity: ReturnType<typeof writable<NavActivity>>;
    readonly turns = writable<Turn[]>([]);
    /**
     * The outing a reload or a crash cut off: offered back (continue it, save it as a file, or discard it)
     * before a new one starts, so that no start overwrites it.
     */
    readonly interrupted = writable<SavedTrackingSession | null>(null);

    recorded: RecordedPoint[] = [];
    startedAt = 0;
    pausedAt = 0;
    pausedTotal = 0;
    movingMs = 0;

    readonly nextTurn: Readable<{ turn: Turn; meters: number } | null>;
    readonly nextWaypoint: Readable<NavWaypoint | null>;
    readonly remainingKm: Readable<number>;
    readonly remainingGain: Readable<number>;
    readonly showSos: Readable<boolean>;

    private stopWatch: (() => void) | null = null;
    private turnStages = new Map<number, TurnStage>();
    private announcedWaypoints = new Set<number>();
    private offRouteCount = 0;
    private lastOffRouteAlert = 0;
    private anchor: DirectionAnchor | null = null;
    private lastPersist = -Infinity;

    constructor(private readonly services: TrackingServices = browserServices) {
        this.settings = writable(readTrackingSettings(services.storage()));
        this.activity = writable(readActivity(services.storage()));
        this.interrupted.set(this.savedSession());
        this.nextTurn = derived([this.turns, this.position], ([turns, position]) => {
            if (!position) return null;
            const turn = turns.find((t) => t.km > position.km - 0.005);
            return turn ? { turn, meters: Math.max(0, (turn.km - position.km) * 1000) } : null;
        });
        this.nextWaypoint = derived([this.route, this.position, this.recordedCount], ([route, position]) => {
            if (!route || !position) return null;
            return route.waypoints.find((w, k) => w.km > position.km + 0.02 && !this.announcedWaypoints.has(k)) ?? null;
        });
        this.remainingKm = derived([this.route, this.position], ([route, position]) =>
            route ? Math.max(0, route.lengthKm - (position?.km ?? 0)) : 0,
        );
        this.remainingGain = derived(
            [this.route, this.position],
            ([route, position]) => position?.remainingGain ?? route?.totalGain ?? 0,
        );
        this.showSos = derived([this.status, this.settings, this.route, this.fix], ([status, settings, route, fix]) => {
            if (status === 'idle') return false;
            if (settings.sosAlways) return true;
            const height = route ? route.maxEle : (fix?.altitude ?? 0);
            return isWinterSeason(new Date(this.services.now())) && height >= sosAltitude;
        });
    }

    setActivity(activity: NavActivity): void {
        this.activity.set(activity);
        writeItem(this.services.storage(), activityKey, activity);
    }

    saveSettings(settings: TrackingSettings): void {
        this.settings.set(settings);
        writeItem(this.services.storage(), settingsKey, JSON.stringify(settings));
    }

    /** Hours to the end: at the pace kept so far once there is enough of it, else by the activity's table. */
    remainingHours(): number {
        const km = get(this.remainingKm);
        const movingHours = this.movingMs / 3_600_000;
        const recordedKm = get(this.recordedKm);
        if (recordedKm > 0.3 && movingHours > 0.05) return km / Math.max(0.5, recordedKm / movingHours);
        return estimateNavHours(km, get(this.remainingGain), get(this.activity));
    }

    elapsedMs(now = this.services.now()): number {
        const status = get(this.status);
        if (status === 'idle' && this.startedAt === 0) return 0;
        return (status === 'paused' ? this.pausedAt : now) - this.startedAt - this.pausedTotal;
    }

    persist(force = false): void {
        const now = this.services.now();
        if (!force && now - this.lastPersist < persistEveryMs) return;
        this.lastPersist = now;
        const record = get(this.settings).record;
        const saved: SavedTrackingSession = {
            route: get(this.route),
            // Without recording the user asked that their positions not be kept.
            recorded: record ? this.recorded : [],
            recordedKm: get(this.recordedKm),
            startedAt: this.startedAt,
            pausedTotal: this.pausedTotal,
            movingMs: this.movingMs,
            paused: get(this.status) === 'paused',
            pausedAt: this.pausedAt,
            activity: get(this.activity),
        };
        writeItem(this.services.storage(), sessionKey, JSON.stringify(saved));
    }

    savedSession(): SavedTrackingSession | null {
        return parseSavedSession(readItem(this.services.storage(), sessionKey));
    }

    discardSession(): void {
        writeItem(this.services.storage(), sessionKey, null);
        this.interrupted.set(null);
    }

    async continueSession(saved: SavedTrackingSession): Promise<void> {
        this.interrupted.set(null);
        this.setActivity(saved.activity);
        await this.start(saved.route);
        this.recorded = [...saved.recorded];
        this.recordedCount.set(this.recorded.length);
        this.recordedKm.set(saved.recordedKm);
        this.startedAt = saved.startedAt;
        this.pausedTotal = saved.pausedTotal;
        this.movingMs = saved.movingMs;
        // The time the app was away counts as a pause; with no point and no pause there is nothing to count.
        const since = saved.paused && saved.pausedAt ? saved.pausedAt : this.recorded.at(-1)?.time;
        if (since !== undefined) this.pausedTotal += Math.max(0, this.services.now() - since);
        this.persist(true);
    }

    say(kind: AlertKind, text?: string): void {
        this.services.alert(kind, get(this.settings), text ? { title: 'Tramvale', body: text } : null);
    }

    /** Saves the interrupted outing as a new file, then forgets it; a refused file keeps it offered. */
    async saveInterrupted(): Promise<string | undefined> {
        const saved = get(this.interrupted);
        if (!saved) return undefined;
        let id: string | undefined;
        if (saved.recorded.length >= 2) {
            id = await this.services.saveTrack(this.recordedFile(saved.route, saved.startedAt, saved.recorded));
            if (id === undefined) return undefined;
        }
        this.discardSession();
        return id;
    }

    /** Starts a session; false, and nothing changes, while an interrupted outing waits for the user's choice. */
    async start(route: NavRoute | null = null): Promise<boolean> {
        const wasIdle = get(this.status) === 'idle';
        if (wasIdle && get(this.interrupted)) return false;
        if (wasIdle) this.services.track('nav.start', { kind: route ? 'route' : 'free', activity: get(this.activity) });
        this.services.prepareAlerts();
        this.route.set(route);
        this.turns.set(route ? detectTurns(route) : []);
        this.turnStages.clear();
        this.fix.set(null);
        this.position.set(null);
        this.offRoute.set(false);
        this.wrongDirection.set(false);
        this.arrived.set(false);
        this.error.set(null);
        this.recorded = [];
        this.recordedCount.set(0);
        this.recordedKm.set(0);
        this.movingMs = 0;
        this.pausedAt = 0;
        this.pausedTotal = 0;
        this.offRouteCount = 0;
        this.lastOffRouteAlert = 0;
        this.announcedWaypoints.clear();
        this.anchor = null;
        this.startedAt = this.services.now();
        this.status.set('running');
        if (get(this.settings).keepAwake) this.services.keepScreenOn(true);
        this.say('start');
        this.persist(true);
        this.stopWatch?.();
        this.stopWatch = this.services.watch(
            {
                title: navigationMessage('notification_title'),
                message: navigationMessage('notification_message', {
                    name: route ? route.name : navigationMessage('recording'),
                }),
            },
            (fix) => this.onFix(fix),
            (error) => this.error.set(error),
        );
        return true;
    }

    pause(): void {
        if (get(this.status) !== 'running') return;
        this.status.set('paused');
        this.pausedAt = this.services.now();
        this.persist(true);
    }

    resume(): void {
        if (get(this.status) !== 'paused') return;
        this.pausedTotal += this.services.now() - this.pausedAt;
        this.status.set('running');
        this.persist(true);
    }

    /**
     * Ends the session, saving the recording as a new file first. The stored session is removed only once
     * that file is stored: when the store refuses it (it tells the user why), the session keeps running.
     */
    async stop(save = true): Promise<string | undefined> {
        if (get(this.status) === 'idle') return undefined;
        this.resume();
        let id: string | undefined;
        if (save && get(this.settings).record && this.recorded.length >= 2) {
            id = await this.services.saveTrack(this.recordedFile(get(this.route), this.startedAt, this.recorded));
            if (id === undefined) {
                this.persist(true);
                return undefined;
            }
        }
        this.stopWatch?.();
        this.stopWatch = null;
        this.services.keepScreenOn(false);
        this.discardSession();
        this.status.set('idle');
        return id;
    }

    keepAwake(on: boolean): void {
        this.services.keepScreenOn(on);
    }

    private recordedFile(route: NavRoute | null, startedAt: number, recorded: RecordedPoint[]): GPXFile {
        const name = [navigationMessage('recorded_name'), route?.name, this.services.dateText(startedAt)]
            .filter((part) => part !== undefined)
            .join(' · ');
        return new GPXFile({
            metadata: { name },
            trk: [
                {
                    name,
                    trkseg: [
                        {
                            trkpt: recorded.map((p) => ({
                                attributes: { lat: p.lat, lon: p.lon },
                                ...(p.ele === null ? {} : { ele: p.ele }),
                                time: new Date(p.time),
                            })),
                        },
                    ],
                },
            ],
        });
    }

    onFix(fix: GpsFix): void {
        this.fix.set(fix);
        this.error.set(null);
        if (get(this.status) !== 'running') return;
        this.record(fix);

        const route = get(this.route);
        if (!route || fix.accuracy > matchAccuracy) return;
        const position = matchToRoute(route, fix, get(this.position));
        this.position.set(position);
        const rules = activityRules[get(this.activity)];
        const threshold = Math.max(get(this.settings).threshold, rules.minimumThreshold);

        this.followRoute(position, fix, threshold);
        this.followDirection(position, fix, threshold);
        this.announceTurns(position, rules.turnAhead, rules.turnNow);
        this.announceWaypoints(route, fix);
        if (!get(this.arrived) && route.vertices.length > 0) {
            const end = route.vertices[route.vertices.length - 1];
            if (planeDistance(fix, end) <= reachedMetres && position.km > 0.8 * route.lengthKm) {
                this.arrived.set(true);
                this.say('arrived', navigationMessage('arrived'));
            }
        }
    }

    private record(fix: GpsFix): void {
        const last = this.recorded.at(-1);
        const step = last ? planeDistance(last, fix) : 0;
        if (last && step < recordSpacing) return;
        if (last) {
            this.recordedKm.update((km) => km + step / 1000);
            const hours = (fix.time - last.time) / 3_600_000;
            if (hours > 0 && step / 1000 / hours > movingSpeed) this.movingMs += fix.time - last.time;
        }
        this.recorded.push({ lat: fix.lat, lon: fix.lon, ele: fix.altitude, time: fix.time });
        this.recordedCount.set(this.recorded.length);
        this.persist();
    }

    private followRoute(position: RoutePosition, fix: GpsFix, threshold: number): void {
        if (position.distance - Math.min(fix.accuracy, 25) / 2 > threshold) this.offRouteCount++;
        else this.offRouteCount = 0;
        const now = this.services.now();
        const off = get(this.offRoute);
        if (!off && this.offRouteCount >= 2) {
            this.offRoute.set(true);
            this.lastOffRouteAlert = now;
            this.say('offRoute', navigationMessage('off_route', { distance: Math.round(position.distance) }));
        } else if (off && position.distance < 0.7 * threshold) {
            this.offRoute.set(false);
            this.anchor = null;
            this.say('backOnRoute', navigationMessage('back_on_route'));
        } else if (off && now - this.lastOffRouteAlert > offRouteRepeatMs) {
            this.lastOffRouteAlert = now;
            this.say('offRoute', navigationMessage('off_route', { distance: Math.round(position.distance) }));
        }
    }

    private followDirection(position: RoutePosition, fix: GpsFix, threshold: number): void {
        if (get(this.offRoute) || position.distance >= threshold / 2) return;
        const here = { km: position.km, lat: fix.lat, lon: fix.lon };
        if (!this.anchor) {
            this.anchor = here;
            return;
        }
        if (planeDistance(this.anchor, fix) < directionStepMetres) return;
        const moved = position.km - this.anchor.km;
        if (moved < -0.04 && !get(this.wrongDirection)) {
            this.wrongDirection.set(true);
            this.say('wrongDirection', navigationMessage('wrong_direction'));
        } else if (moved > 0.02 && get(this.wrongDirection)) {
            this.wrongDirection.set(false);
            this.say('backOnRoute', navigationMessage('right_direction'));
        }
        this.anchor = here;
    }

    private announceTurns(position: RoutePosition, ahead: number | null, now: number | null): void {
        if (ahead === null || now === null || get(this.offRoute) || get(this.wrongDirection)) return;
        const turns = get(this.turns);
        const index = turns.findIndex((t) => t.km > position.km - 0.005);
        if (index < 0) return;
        const turn = turns[index];
        const meters = Math.max(0, (turn.km - position.km) * 1000);
        const stage = this.turnStages.get(index);
        const kind: AlertKind = turn.side === 'left' ? 'turnLeft' : 'turnRight';
        const text = navigationMessage(`turn.${turn.side}.${turn.kind}`);
        if (meters <= now && stage !== 'now') {
            this.turnStages.set(index, 'now');
            this.say(kind, text);
        } else if (meters <= ahead && meters > now && stage === undefined) {
            this.turnStages.set(index, 'ahead');
            this.say(kind, `${Math.round(meters / 10) * 10} m · ${text}`);
        }
    }

    private announceWaypoints(route: NavRoute, fix: GpsFix): void {
        route.waypoints.forEach((waypoint, k) => {
            if (this.announcedWaypoints.has(k) || planeDistance(fix, waypoint) > reachedMetres) return;
            this.announcedWaypoints.add(k);
            this.say(
                'waypoint',
                waypoint.name
                    ? navigationMessage('waypoint_named', { name: waypoint.name })
                    : navigationMessage('waypoint'),
            );
        });
    }
}

export const trackingSession = new TrackingSession();
