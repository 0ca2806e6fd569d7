// Hourly forecasts in the format of Open-Meteo's "/v1/forecast": one object for one place, an array for
// several, hours from today's midnight (UTC) on, and a 400 with {error, reason} for a request it refuses.
// Values come from the place and the hour; from day 10 on they are null, as past the reach of a model.

/** @type {Record<string, string>} */
const UNITS = {
    time: 'unixtime',
    temperature_2m: '°C',
    precipitation_probability: '%',
    precipitation: 'mm',
    wind_speed_10m: 'km/h',
    wind_direction_10m: '°',
    wind_gusts_10m: 'km/h',
    weather_code: 'wmo code',
};
const KNOWN_DAYS = 10;
const round1 = (/** @type {number} */ value) => Math.round(value * 10) / 10;

/**
 * The forecast of one place for one hour (h hours after the first midnight).
 * @param {number} lat @param {number} lon @param {number} h @returns {Record<string, number>}
 */
function hourAt(lat, lon, h) {
    const hourOfDay = h % 24;
    const day = Math.floor(h / 24);
    const showers = hourOfDay >= 14 && hourOfDay <= 18;
    const rain = showers ? 55 + ((day * 7 + hourOfDay) % 30) : (day * 11 + hourOfDay) % 20;
    const speed = round1(10 + 8 * Math.abs(Math.sin((Math.PI * h) / 48)));
    return {
        temperature_2m: round1(18 - 0.6 * (lat - 40) + 6 * Math.sin((2 * Math.PI * (hourOfDay - 9)) / 24)),
        precipitation_probability: rain,
        precipitation: rain >= 50 ? 0.4 : 0,
        wind_speed_10m: speed,
        wind_direction_10m: Math.round(270 + 30 * Math.sin((2 * Math.PI * hourOfDay) / 24) + lon) % 360,
        wind_gusts_10m: round1(speed * 1.6),
        weather_code: rain >= 50 ? 61 : hourOfDay >= 6 && hourOfDay <= 18 ? 1 : 0,
    };
}

/** @param {string} reason */
function refuse(reason) {
    return { status: 400, type: 'application/json', body: JSON.stringify({ error: true, reason }) };
}

const numbers = (/** @type {string | null} */ text) =>
    (text ?? '').split(',').map((part) => (part.trim() === '' ? NaN : Number(part)));

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/open-meteo',
    handle({ path, url }) {
        if (path !== '/v1/forecast') return undefined;
        const query = url.searchParams;
        const lats = numbers(query.get('latitude'));
        const lons = numbers(query.get('longitude'));
        if (lats.length !== lons.length)
            return refuse("Parameter 'latitude' and 'longitude' must have the same number of elements");
        if (lats.some((v) => !(v >= -90 && v <= 90)) || lons.some((v) => !(v >= -180 && v <= 180)))
            return refuse('Latitude must be in range of -90 to 90°. Longitude must be in range of -180 to 180°.');
        const variables = (query.get('hourly') ?? '').split(',').filter(Boolean);
        const unknown = variables.find((name) => !(name in UNITS) || name === 'time');
        if (unknown) return refuse(`Cannot initialize WeatherVariable from invalid String value ${unknown}.`);
        const days = Number(query.get('forecast_days') ?? 7);
        if (!Number.isInteger(days) || days < 0 || days > 16)
            return refuse('Forecast days is invalid. Allowed range 0 to 16.');
        const timezone = query.get('timezone') ?? 'GMT';
        if (timezone !== 'GMT' && timezone !== 'UTC') return refuse('Invalid timezone');
        const unixtime = query.get('timeformat') === 'unixtime';

        const midnight = Math.floor(Date.now() / 86_400_000) * 86_400;
        const hours = Array.from({ length: days * 24 }, (_, h) => h);
        const locations = lats.map((lat, i) => {
            const lon = lons[i];
            const rows = hours.map((h) => (h < KNOWN_DAYS * 24 ? hourAt(lat, lon, h) : null));
            /** @type {Record<string, (string | number | null)[]>} */
            const hourly = {
                time: hours.map((h) =>
                    unixtime ? midnight + h * 3600 : new Date((midnight + h * 3600) * 1000).toISOString().slice(0, 16),
                ),
            };
            for (const name of variables) hourly[name] = rows.map((row) => (row ? row[name] : null));
            return {
                latitude: lat,
                longitude: lon,
                generationtime_ms: 0.1,
                utc_offset_seconds: 0,
                timezone: 'GMT',
                timezone_abbreviation: 'GMT',
                elevation: 0,
                ...(lats.length > 1 ? { location_id: i } : {}),
                hourly_units: Object.fromEntries([
                    ['time', unixtime ? 'unixtime' : 'iso8601'],
                    ...variables.map((name) => [name, UNITS[name]]),
                ]),
                hourly,
            };
        });
        const body = locations.length === 1 ? locations[0] : locations;
        return { type: 'application/json; charset=utf-8', body: JSON.stringify(body) };
    },
};
