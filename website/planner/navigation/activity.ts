// How the user travels while navigating, and the alert settings, both kept in local storage.

export type NavActivity = 'walk' | 'bike' | 'moto';

interface ActivityRules {
    /** km/h, for estimates. */
    pace: number;
    /** m/h of climb for estimates; null when climbing is not counted. */
    climbRate: number | null;
    /** Metres before a turn when it is first announced, and when it is announced again; null: no turns. */
    turnAhead: number | null;
    turnNow: number | null;
    /** The off-route threshold never goes below this, m. */
    minimumThreshold: number;
}

export const activityRules: Record<NavActivity, ActivityRules> = {
    walk: { pace: 4, climbRate: 400, turnAhead: null, turnNow: null, minimumThreshold: 0 },
    bike: { pace: 15, climbRate: 700, turnAhead: 150, turnNow: 30, minimumThreshold: 0 },
    moto: { pace: 45, climbRate: null, turnAhead: 400, turnNow: 70, minimumThreshold: 60 },
};

export const activityKey = 'tramvale-nav-activity';
export const settingsKey = 'tramvale-tracking-settings';

export function readActivity(storage: Storage | undefined): NavActivity {
    const stored = readItem(storage, activityKey);
    return stored === 'bike' || stored === 'moto' ? stored : 'walk';
}

/** Hours to cover a distance and a climb at the activity's pace. */
export function estimateNavHours(km: number, climb: number, activity: NavActivity): number {
    const { pace, climbRate } = activityRules[activity];
    return km / pace + (climbRate === null ? 0 : climb / climbRate);
}

/** November to May: the months when avalanche danger and the SOS button matter in the mountains. */
export function isWinterSeason(date: Date = new Date()): boolean {
    const month = date.getMonth();
    return month >= 10 || month <= 4;
}

export interface TrackingSettings {
    /** Metres from the route beyond which the user is off route. */
    threshold: number;
    sound: boolean;
    vibration: boolean;
    keepAwake: boolean;
    record: boolean;
    sosAlways: boolean;
}

export const defaultTrackingSettings: TrackingSettings = {
    threshold: 40,
    sound: true,
    vibration: true,
    keepAwake: true,
    record: true,
    sosAlways: false,
};

/** The stored settings laid over the defaults; a field of the wrong type keeps its default. */
export function readTrackingSettings(storage: Storage | undefined): TrackingSettings {
    const settings = { ...defaultTrackingSettings };
    let stored: unknown;
    try {
        stored = JSON.parse(readItem(storage, settingsKey) ?? 'null');
    } catch {
        return settings;
    }
    if (typeof stored !== 'object' || stored === null) return settings;
    const values = stored as Record<string, unknown>;
    if (typeof values.threshold === 'number' && values.threshold > 0) settings.threshold = values.threshold;
    for (const key of ['sound', 'vibration', 'keepAwake', 'record', 'sosAlways'] as const) {
        if (typeof values[key] === 'boolean') settings[key] = values[key];
    }
    return settings;
}

export function readItem(storage: Storage | undefined, key: string): string | null {
    try {
        return storage?.getItem(key) ?? null;
    } catch {
        return null;
    }
}

/** Storage that is full or switched off loses the value; navigation goes on. */
export function writeItem(storage: Storage | undefined, key: string, value: string | null): void {
    try {
        if (value === null) storage?.removeItem(key);
        else storage?.setItem(key, value);
    } catch {
        // Ignored on purpose: see above.
    }
}
