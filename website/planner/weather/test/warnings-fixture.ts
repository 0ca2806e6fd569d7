// The backend function "weather-warnings" as the local backend runs it in tests: the warnings whose areas
// meet the asked box, with texts in the asked language, and every call kept for the tests to read.
import type { WeatherWarning } from '../warnings';

export interface FunctionCall {
    body: { bbox: [number, number, number, number]; lang: string };
}

type Ring = [number, number][];

/** A rectangle as a closed ring. */
export const rectangle = (west: number, south: number, east: number, north: number): Ring => [
    [west, south],
    [east, south],
    [east, north],
    [west, north],
    [west, south],
];

export const JUNE_FIRST = Date.UTC(2026, 5, 1);

/** Two warnings around Barcelona and one in the Pyrenees of Huesca, in force for hours after `start`
 *  (by default midnight of 1 June 2026, UTC). */
export const aemetWarnings = (lang: string, start = JUNE_FIRST): WeatherWarning[] => {
    const day = (hours: number) => new Date(start + hours * 3_600_000).toISOString();
    return [
        {
            level: 'yellow',
            event: lang === 'en' ? 'Coastal events' : 'Fenómenos costeros',
            description: lang === 'en' ? 'Northeast wind force 7.' : 'Viento del nordeste fuerza 7.',
            web: 'https://www.aemet.es/es/eltiempo/prediccion/avisos?w=hoy&p=9',
            onset: day(6),
            expires: day(20),
            areas: [{ name: 'Litoral de Barcelona', polygon: rectangle(1.9, 41.2, 2.4, 41.5) }],
        },
        {
            level: 'orange',
            event: lang === 'en' ? 'Rain' : 'Lluvias',
            description: '',
            web: 'https://www.aemet.es/es/eltiempo/prediccion/avisos?w=hoy&p=9',
            onset: day(10),
            expires: day(22),
            areas: [
                { name: 'Prelitoral de Barcelona', polygon: rectangle(1.8, 41.5, 2.4, 41.8) },
                { name: 'Depresión central de Barcelona', polygon: rectangle(1.5, 41.5, 1.8, 41.9) },
            ],
        },
        {
            level: 'red',
            event: lang === 'en' ? 'Snow' : 'Nevadas',
            description: '',
            web: 'https://www.aemet.es/es/eltiempo/prediccion/avisos?w=hoy&p=22',
            onset: day(0),
            expires: day(24),
            areas: [{ name: 'Pirineo oscense', polygon: rectangle(-0.8, 42.5, 0.5, 42.9) }],
        },
    ];
};

const meets = (ring: Ring, [west, south, east, north]: FunctionCall['body']['bbox']) =>
    ring.some(([x]) => x >= west) &&
    ring.some(([x]) => x <= east) &&
    ring.some(([, y]) => y >= south) &&
    ring.some(([, y]) => y <= north);

function isWarningsBody(body: unknown): body is FunctionCall['body'] {
    if (typeof body !== 'object' || body === null || !('bbox' in body) || !('lang' in body)) return false;
    const { bbox, lang } = body;
    return Array.isArray(bbox) && bbox.length === 4 && bbox.every(Number.isFinite) && typeof lang === 'string';
}

/** A function handler of the local backend answering from `warnings`; `calls` records what it was asked. */
export function warningsFunction(warnings: (lang: string) => WeatherWarning[] = aemetWarnings) {
    const calls: FunctionCall[] = [];
    const handler = ({ body }: { body: unknown }) => {
        if (!isWarningsBody(body)) return { status: 400, body: { error: 'bbox and lang expected' } };
        calls.push({ body });
        const found = warnings(body.lang).filter((w) => w.areas.some((a) => meets(a.polygon, body.bbox)));
        return { status: 200, body: { warnings: found } };
    };
    return { calls, handler };
}
