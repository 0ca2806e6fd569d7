// What the program keeps on the user's device, as the cookies page lists it. Every storage key the code
// uses appears here (a test reads the sources to hold the two together).
import type { Localized } from '../pages/localized';

export type StorageKind = 'local' | 'session' | 'indexeddb' | 'cache';

export interface StoredItem {
    /** The key, database or cache name; "…" stands for a part that differs per backend or user. */
    name: string;
    kind: StorageKind;
    group: 'necessary' | 'statistics';
    purpose: Localized<string>;
    lifetime: Localized<string>;
}

const l = (en: string, ca: string, es: string): Localized<string> => ({ en, ca, es });

const untilCleared = l(
    "Until you clear the site's data",
    'Fins que esborris les dades del lloc',
    'Hasta que borres los datos del sitio',
);
const browserSession = l(
    'Until the browser or the program is closed',
    'Fins que es tanca el navegador o el programa',
    'Hasta que se cierra el navegador o el programa',
);

export const storedItems: readonly StoredItem[] = [
    {
        name: 'Database',
        kind: 'indexeddb',
        group: 'necessary',
        purpose: l(
            'Your open files, the undo history and your settings',
            "Els fitxers oberts, l'historial de desfer i la configuració",
            'Los archivos abiertos, el historial de deshacer y la configuración',
        ),
        lifetime: l(
            "Until you close the files or clear the site's data",
            'Fins que tanques els fitxers o esborres les dades del lloc',
            'Hasta que cierras los archivos o borras los datos del sitio',
        ),
    },
    {
        name: 'tramvale-offline-maps',
        kind: 'indexeddb',
        group: 'necessary',
        purpose: l(
            'The map areas you downloaded for use without connection',
            'Les zones de mapa que has descarregat per fer servir sense connexió',
            'Las zonas de mapa que has descargado para usar sin conexión',
        ),
        lifetime: l(
            'Until you delete them in the offline maps panel',
            'Fins que les esborres al tauler de mapes sense connexió',
            'Hasta que las borras en el panel de mapas sin conexión',
        ),
    },
    {
        name: 'tramvale-offline-data',
        kind: 'cache',
        group: 'necessary',
        purpose: l(
            'Copies of your cloud projects for use without connection (only when signed in)',
            'Còpies dels teus projectes al núvol per fer servir sense connexió (només amb la sessió iniciada)',
            'Copias de tus proyectos en la nube para usar sin conexión (solo con la sesión iniciada)',
        ),
        lifetime: l('Until you sign out', 'Fins que tanques la sessió', 'Hasta que cierras la sesión'),
    },
    {
        name: 'sb-…-auth-token',
        kind: 'local',
        group: 'necessary',
        purpose: l(
            'Your sign-in session (only with an account)',
            'La sessió iniciada (només amb un compte)',
            'La sesión iniciada (solo con una cuenta)',
        ),
        lifetime: l('Until you sign out', 'Fins que tanques la sessió', 'Hasta que cierras la sesión'),
    },
    {
        name: 'tramvale-language',
        kind: 'local',
        group: 'necessary',
        purpose: l(
            'The interface language you chose and when',
            "L'idioma de la interfície que has triat i quan",
            'El idioma de la interfaz que elegiste y cuándo',
        ),
        lifetime: untilCleared,
    },
    {
        name: 'mode-watcher-mode',
        kind: 'local',
        group: 'necessary',
        purpose: l('Light or dark mode', 'Mode clar o fosc', 'Modo claro u oscuro'),
        lifetime: untilCleared,
    },
    {
        name: 'tramvale-support-banner',
        kind: 'local',
        group: 'necessary',
        purpose: l(
            'When the donation banner may show again',
            'Quan pot tornar a sortir el bàner de donacions',
            'Cuándo puede volver a salir el banner de donaciones',
        ),
        lifetime: l(
            '30 days after closing it, 180 after following its link',
            "30 dies després de tancar-lo, 180 després de seguir-ne l'enllaç",
            '30 días después de cerrarlo, 180 después de seguir su enlace',
        ),
    },
    {
        name: 'tramvale-app-mode',
        kind: 'local',
        group: 'necessary',
        purpose: l(
            'Whether the phone edition opens in planning or navigation mode',
            "Si l'edició per a mòbil s'obre en mode planificació o navegació",
            'Si la edición para móvil se abre en modo planificación o navegación',
        ),
        lifetime: untilCleared,
    },
    {
        name: 'tramvale-nav-activity',
        kind: 'local',
        group: 'necessary',
        purpose: l(
            'The activity chosen for navigation',
            "L'activitat triada per navegar",
            'La actividad elegida para navegar',
        ),
        lifetime: untilCleared,
    },
    {
        name: 'tramvale-tracking-settings',
        kind: 'local',
        group: 'necessary',
        purpose: l(
            'Your navigation and recording settings',
            'La configuració de navegació i gravació',
            'La configuración de navegación y grabación',
        ),
        lifetime: untilCleared,
    },
    {
        name: 'tramvale-tracking-session',
        kind: 'local',
        group: 'necessary',
        purpose: l(
            'A recording in progress, so that it survives a restart',
            'Una gravació en curs, perquè sobrevisqui a un reinici',
            'Una grabación en curso, para que sobreviva a un reinicio',
        ),
        lifetime: l('Until the recording ends', 'Fins que acaba la gravació', 'Hasta que termina la grabación'),
    },
    {
        name: 'tramvale-strava-state',
        kind: 'session',
        group: 'necessary',
        purpose: l(
            "A one-time check of the training service's authorisation",
            "Una comprovació d'un sol ús de l'autorització del servei d'entrenament",
            'Una comprobación de un solo uso de la autorización del servicio de entrenamiento',
        ),
        lifetime: l(
            'Until you come back from the service',
            'Fins que tornes del servei',
            'Hasta que vuelves del servicio',
        ),
    },
    {
        name: 'tramvale-vid',
        kind: 'local',
        group: 'statistics',
        purpose: l(
            'A random visitor number, so that repeated visits are counted once',
            'Un número de visitant aleatori, perquè les visites repetides es comptin una vegada',
            'Un número de visitante aleatorio, para que las visitas repetidas se cuenten una vez',
        ),
        lifetime: untilCleared,
    },
    {
        name: 'tramvale-sid',
        kind: 'session',
        group: 'statistics',
        purpose: l('A random visit number', 'Un número de visita aleatori', 'Un número de visita aleatorio'),
        lifetime: l(
            '30 minutes without activity, or until the browser is closed',
            'Trenta minuts sense activitat, o fins que es tanca el navegador',
            'Treinta minutos sin actividad, o hasta que se cierra el navegador',
        ),
    },
    {
        name: 'tramvale-sat',
        kind: 'session',
        group: 'statistics',
        purpose: l(
            'The time of the visit’s last event',
            "L'hora de l'últim esdeveniment de la visita",
            'La hora del último evento de la visita',
        ),
        lifetime: browserSession,
    },
    {
        name: 'tramvale-signin-…',
        kind: 'session',
        group: 'statistics',
        purpose: l(
            'Counts a sign-in only once',
            'Compta un inici de sessió una sola vegada',
            'Cuenta un inicio de sesión una sola vez',
        ),
        lifetime: browserSession,
    },
];

const kindNames: Record<StorageKind, Localized<string>> = {
    local: l('local storage', 'emmagatzematge local', 'almacenamiento local'),
    session: l('session storage', 'emmagatzematge de sessió', 'almacenamiento de sesión'),
    indexeddb: l('IndexedDB database', 'base de dades IndexedDB', 'base de datos IndexedDB'),
    cache: l('cache', 'memòria cau', 'caché'),
};

function storageKindName(kind: StorageKind, lang: 'en' | 'ca' | 'es'): string {
    return kindNames[kind][lang] ?? kindNames[kind].en;
}

/** The rows What / Why / How long of one group, in a written language. */
export function storageRows(group: StoredItem['group'], lang: 'en' | 'ca' | 'es'): string[][] {
    return storedItems
        .filter((item) => item.group === group)
        .map((item) => [
            `${item.name} (${storageKindName(item.kind, lang)})`,
            item.purpose[lang] ?? item.purpose.en,
            item.lifetime[lang] ?? item.lifetime.en,
        ]);
}
