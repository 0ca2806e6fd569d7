// How the dashboard names what it counts, in Catalan, and writes its numbers and days ("ca-ES").

export const eventLabels: Record<string, string> = {
    'file.load': 'Obrir fitxers GPX',
    'file.export': 'Exportar fitxers',
    'route.draw': 'Dibuixar una ruta nova',
    'ai.ask': 'Pregunta a l’assistent IA',
    'ai.create': 'Ruta creada amb IA',
    'ai.error': 'Error de l’assistent IA',
    'weather.calculate': 'Calcular el temps',
    'weather.warning': 'Avís d’AEMET a la ruta',
    'avalanche.analyze': 'Analitzar allaus',
    'stages.create': 'Crear etapes',
    'sheet.print': 'Fitxa PDF',
    'share.target': 'Compartir a una xarxa',
    'share.native': 'Compartir (menú del sistema)',
    'publish.service': 'Enviar a Garmin/Wikiloc/Komoot',
    'project.create': 'Crear un projecte',
    'auth.sign_in': 'Inici de sessió',
    'support.click': 'Clic a Ko-fi',
    'support.banner_close': 'Tancar la franja de Ko-fi',
    'pwa.install': 'Instal·lar l’app web',
    'nav.start': 'Començar a navegar (Android)',
    'offline.download': 'Descarregar mapes (Android)',
    page_view: 'Pàgina vista',
    'tool.open': 'Obrir una eina',
    'session.start': 'Inici de visita',
};

export const toolLabels: Record<string, string> = {
    routing: 'Dibuixar / editar ruta',
    waypoint: 'Punts d’interès',
    scissors: 'Retallar o dividir',
    time: 'Hores',
    merge: 'Unir',
    extract: 'Extreure',
    elevation: 'Altituds',
    reduce: 'Simplificar',
    clean: 'Netejar',
    weather: 'Meteorologia',
    stages: 'Etapes',
    compare: 'Comparar rutes',
    my_tracks: 'Els meus recorreguts',
    sheet: 'Fitxa PDF',
    publish: 'Compartir i publicar',
    ai_assistant: 'Assistent IA',
    avalanche: 'Allaus i hivern',
    offline_maps: 'Mapes sense connexió',
    navigation: 'Seguir la ruta (GPS)',
};

export const deviceLabels: Record<string, string> = {
    desktop: 'Ordinador',
    mobile: 'Mòbil',
    tablet: 'Tauleta',
    web: 'Web',
    pwa: 'App web instal·lada',
    android: 'App Android',
};

// Looked up as own keys only: a key such as "constructor" is shown as itself.
const own = (table: Record<string, string>, key: string): string | undefined =>
    Object.hasOwn(table, key) ? table[key] : undefined;

/** An event name, device or platform as the dashboard shows it. */
export function label(key: string | null | undefined): string {
    if (!key) return '—';
    return own(deviceLabels, key) ?? own(eventLabels, key) ?? key;
}

export const toolLabel = (tool: string): string => own(toolLabels, tool) ?? tool;

const numberFormat = new Intl.NumberFormat('ca-ES');

/** A count with Catalan grouping; a missing one is 0. */
export const formatCount = (value: number | null | undefined): string => numberFormat.format(value ?? 0);

/** n of total as a whole percentage, "—" when there is no total. */
export function percent(n: number, total: number): string {
    return total === 0 ? '—' : `${Math.round((100 * n) / total)}%`;
}

/** Time of an event: day/month hour:minute. */
export function eventTime(iso: string): string {
    return new Date(iso).toLocaleString('ca-ES', {
        day: '2-digit',
        month: '2-digit',
        hour: '2-digit',
        minute: '2-digit',
    });
}

/** The props of an event as JSON, or nothing when it has none. */
export function eventDetail(props: Record<string, unknown> | null): string {
    return props && Object.keys(props).length > 0 ? JSON.stringify(props) : '';
}

const DAY_MS = 86_400_000;

/** The period's calendar days (UTC), the last being today's. */
export function periodDays(days: number, now: number): string[] {
    const first = now - (days - 1) * DAY_MS;
    return Array.from({ length: days }, (_, k) => new Date(first + k * DAY_MS).toISOString().slice(0, 10));
}

/** A value per day of the period, 0 for a day the rows do not name. */
export function daySeries<Row extends { day: string }>(
    rows: readonly Row[],
    field: { [K in keyof Row]: Row[K] extends number ? K : never }[keyof Row],
    days: number,
    now: number,
): { labels: string[]; values: number[] } {
    const byDay = new Map(rows.map((row) => [row.day, row[field] as number]));
    const dates = periodDays(days, now);
    return { labels: dates.map((date) => date.slice(5)), values: dates.map((date) => byDay.get(date) ?? 0) };
}

/** Sessions of each hour from 0 to 23. */
export function hourSeries(rows: readonly { hour: number; sessions: number }[]): number[] {
    const byHour = new Map(rows.map((row) => [row.hour, row.sessions]));
    return Array.from({ length: 24 }, (_, hour) => byHour.get(hour) ?? 0);
}
