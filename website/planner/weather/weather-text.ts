// How forecasts read: times, missing values, and the labels pinned along the route.
import { escapeHtml } from '../../shell/escape-html';
import type { MapLabel } from '../map-labels';
import { planningMessage } from '../messages';
import { weatherIcon, type SampleForecast } from './forecast';

/** A value the forecast lacks. */
export const MISSING = '–';

/** Passing times: the system's locale, short weekday, two-digit hour and minute. */
const passing = new Intl.DateTimeFormat(undefined, { weekday: 'short', hour: '2-digit', minute: '2-digit' });
export const formatPassing = (date: Date): string => passing.format(date);

/** Warning times: the interface language, short weekday, day of the month, two-digit hour and minute. */
export function formatWarningTime(date: Date, lang: string): string {
    if (Number.isNaN(date.getTime())) return MISSING;
    return new Intl.DateTimeFormat(lang || 'en', {
        weekday: 'short',
        day: 'numeric',
        hour: '2-digit',
        minute: '2-digit',
    }).format(date);
}

export const roundedOrMissing = (value: number | null, unit = ''): string =>
    value === null ? MISSING : `${Math.round(value)}${unit}`;

/** Rain of 50 % or more stands out. */
export const isRainy = (forecast: SampleForecast): boolean => forecast.rainProbability >= 50;

export function windText(forecast: SampleForecast, lang: string): string {
    return forecast.wind === null ? MISSING : planningMessage(`wind.${forecast.wind}`, lang);
}

/** The label of a place: symbol, temperature and rain; the tooltip tells the time and the wind. */
export function forecastLabel(forecast: SampleForecast, lang: string): MapLabel {
    const rainClass = isRainy(forecast) ? 'text-blue-600' : 'text-muted-foreground';
    const temperature = roundedOrMissing(forecast.temperature, '°');
    return {
        lat: forecast.sample.point.lat,
        lon: forecast.sample.point.lon,
        html:
            `${weatherIcon(forecast.code)} ${escapeHtml(temperature)} ` +
            `<span class="${rainClass}">${Math.round(forecast.rainProbability)}%</span>`,
        title: `${formatPassing(forecast.eta)} · ${roundedOrMissing(forecast.windSpeed)} km/h ${windText(forecast, lang)}`,
    };
}
