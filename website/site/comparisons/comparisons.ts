// The comparison pages: one record per competitor, with the feature table and the page content.
import { inLanguage, type FaqPair, type Localized } from '../pages/localized';
import { komoot, onlineEditors, wikiloc } from './comparison-records';

/** The compared features, in table order. */
export const comparisonFeatures = [
    'price',
    'edit',
    'planner',
    'stages',
    'weather',
    'avalanche',
    'trip',
    'device',
    'nav',
    'offline',
    'trails',
    'iphone',
    'account',
    'opensource',
] as const;

export type ComparisonFeature = (typeof comparisonFeatures)[number];

/** "unknown": the competitor's answer is not publicly documented and stable enough to state. */
export type StatusKind = 'yes' | 'no' | 'paid' | 'partial' | 'unknown';

export interface FeatureStatus {
    status: StatusKind;
    note?: Localized<string>;
}

export interface ComparisonContent {
    title: string;
    description: string;
    h1: string;
    intro: string;
    theyWin: string[];
    weWin: string[];
    faq: FaqPair[];
}

export interface Comparison {
    slug: string;
    competitor: string;
    /** Share image key of the page. */
    og: string;
    /** The competitor's status per feature; the table shows the features this map names, in its order. */
    them: Partial<Record<ComparisonFeature, FeatureStatus>>;
    content: Localized<ComparisonContent>;
}

export interface ComparisonRow {
    feature: ComparisonFeature;
    us: FeatureStatus;
    them: FeatureStatus;
}

const note = (en: string, ca: string, es: string): Localized<string> => ({ en, ca, es });

/** Tramvale's own answer, the same on every page. */
export const ourStatus: Record<ComparisonFeature, FeatureStatus> = {
    price: { status: 'yes', note: note('Free, no ads', 'Gratuït, sense anuncis', 'Gratis, sin anuncios') },
    edit: { status: 'yes' },
    planner: { status: 'yes' },
    stages: { status: 'yes' },
    weather: { status: 'yes' },
    avalanche: { status: 'yes' },
    trip: {
        status: 'yes',
        note: note('With a free account', 'Amb un compte gratuït', 'Con una cuenta gratuita'),
    },
    device: {
        status: 'partial',
        note: note(
            "GPX export and the device service's import page",
            "Exportació GPX i la pàgina d'importació del servei del dispositiu",
            'Exportación GPX y la página de importación del servicio del dispositivo',
        ),
    },
    nav: {
        status: 'partial',
        note: note('In the phone edition', "A l'edició per a mòbil", 'En la edición para móvil'),
    },
    offline: {
        status: 'partial',
        note: note(
            'Maps of chosen areas; offline navigation in the phone edition',
            "Mapes de les zones triades; navegació sense connexió a l'edició per a mòbil",
            'Mapas de las zonas elegidas; navegación sin conexión en la edición para móvil',
        ),
    },
    trails: { status: 'no' },
    iphone: {
        status: 'no',
        note: note(
            "Works in the phone's browser",
            'Funciona al navegador del mòbil',
            'Funciona en el navegador del móvil',
        ),
    },
    account: {
        status: 'yes',
        note: note(
            'In a copy built without the online service; with it, a free account opens the editor and keeps shared projects',
            'En una còpia feta sense el servei en línia; amb el servei, un compte gratuït obre l’editor i guarda els projectes compartits',
            'En una copia hecha sin el servicio en línea; con el servicio, una cuenta gratuita abre el editor y guarda los proyectos compartidos',
        ),
    },
    opensource: {
        status: 'yes',
        note: note(
            'Its own source code is open, and so are the libraries it is built on',
            'El seu codi font és obert, i també les biblioteques amb què està fet',
            'Su código fuente es abierto, y también las bibliotecas con las que está hecho',
        ),
    },
};

export const comparisons: readonly Comparison[] = [komoot, wikiloc, onlineEditors];

export function findComparison(slug: string): Comparison | undefined {
    return comparisons.find((comparison) => comparison.slug === slug);
}

export function comparisonContent(comparison: Comparison, lang: string): ComparisonContent {
    return inLanguage(comparison.content, lang);
}

/** The table rows: the features the record names, in its order, beside Tramvale's answer. */
export function rows(comparison: Comparison): ComparisonRow[] {
    return (Object.entries(comparison.them) as [ComparisonFeature, FeatureStatus][]).map(([feature, them]) => ({
        feature,
        us: ourStatus[feature],
        them,
    }));
}
