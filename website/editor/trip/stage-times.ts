// A stage's day: moving time plus its stops, and the arrival time from the departure.
import type { TripStage, TripStop } from './records';

/** Moving hours plus the stops' minutes; a night's stop does not lengthen the day's ride. */
export function dayHours(stage: Pick<TripStage, 'moving_hours'>, stops: TripStop[]): number {
    const stopMinutes = stops
        .filter((stop) => stop.kind !== 'overnight')
        .reduce((sum, stop) => sum + (stop.duration_min ?? 0), 0);
    return (stage.moving_hours ?? 0) + stopMinutes / 60;
}

/**
 * The arrival's clock time, with " (+days)" when it falls on a later day; "–" without a departure. The
 * departure field is drawn by the browser in its locale's clock, so the arrival is written in the same one.
 */
export function arrivalText(startTime: string | null, hours: number, locale?: string): string {
    if (!startTime) return '–';
    const [h, m] = startTime.split(':').map(Number);
    const total = Math.round(h * 60 + m + hours * 60);
    if (!Number.isFinite(total)) return '–';
    const days = Math.floor(total / 1440);
    const clock = new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit', timeZone: 'UTC' });
    const time = clock.format((total % 1440) * 60_000);
    return days > 0 ? `${time} (+${days})` : time;
}

/** A stop's typed length in whole minutes; anything that is not a number is 0. */
export function wholeMinutes(text: string): number {
    const minutes = Math.round(Number(text));
    return text.trim() !== '' && Number.isFinite(minutes) ? Math.max(0, minutes) : 0;
}
