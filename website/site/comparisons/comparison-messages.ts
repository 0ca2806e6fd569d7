// The fixed texts of the comparison pages and the names of the compared features.
import { defineMessages, featureMessage, type MessageKey } from '../../shell/featureMessages';
import type { ComparisonFeature } from './comparisons';

export const comparisonMessages = defineMessages({
    en: {
        compare: 'Feature by feature',
        feature: 'Feature',
        yes: 'Yes',
        no: 'No',
        paid: 'Paid',
        partial: 'Partly',
        unknown: 'Not documented',
        they_win: 'Strengths of %s',
        we_win: 'Strengths of Tramvale',
        faq: 'Frequently asked questions',
        open: 'Open Tramvale',
        tools: 'All the GPX tools',
        others: 'Other comparisons',
        section: 'Tramvale compared',
        checked:
            "The other service's answers come from its public pages and may change; where they are not clearly documented the table says so.",
    },
    ca: {
        compare: 'Funció per funció',
        feature: 'Funció',
        yes: 'Sí',
        no: 'No',
        paid: 'De pagament',
        partial: 'En part',
        unknown: 'No documentat',
        they_win: 'Punts forts de %s',
        we_win: 'Punts forts de Tramvale',
        faq: 'Preguntes freqüents',
        open: 'Obre Tramvale',
        tools: 'Totes les eines GPX',
        others: 'Altres comparacions',
        section: 'Tramvale comparat',
        checked:
            "Les respostes de l'altre servei surten de les seves pàgines públiques i poden canviar; on no estan clarament documentades, la taula ho indica.",
    },
    es: {
        compare: 'Función por función',
        feature: 'Función',
        yes: 'Sí',
        no: 'No',
        paid: 'De pago',
        partial: 'En parte',
        unknown: 'No documentado',
        they_win: 'Puntos fuertes de %s',
        we_win: 'Puntos fuertes de Tramvale',
        faq: 'Preguntas frecuentes',
        open: 'Abrir Tramvale',
        tools: 'Todas las herramientas GPX',
        others: 'Otras comparaciones',
        section: 'Tramvale comparado',
        checked:
            'Las respuestas del otro servicio salen de sus páginas públicas y pueden cambiar; donde no están claramente documentadas, la tabla lo indica.',
    },
});

export type ComparisonMessage = MessageKey<typeof comparisonMessages>;

/** A text of the comparison pages; "%s" in they_win takes the competitor's name. */
export function comparisonText(lang: string, key: ComparisonMessage, competitor?: string): string {
    const text = featureMessage(comparisonMessages, key, undefined, lang);
    return competitor === undefined ? text : text.replace('%s', competitor);
}

const featureLabels = defineMessages<ComparisonFeature>({
    en: {
        price: 'Free to use',
        edit: 'Edit GPX files (cut, merge, clean, reduce)',
        planner: 'Route planner on roads and paths',
        stages: 'Split a route into daily stages',
        weather: 'Weather along the route',
        avalanche: 'Slope angles and avalanche terrain',
        trip: 'Trip projects shared with others',
        device: 'Send routes to GPS devices',
        nav: 'Turn-by-turn navigation',
        offline: 'Offline maps',
        trails: 'Library of trails shared by users',
        iphone: 'iPhone app',
        account: 'Use without an account',
        opensource: 'Open source',
    },
    ca: {
        price: 'Ús gratuït',
        edit: 'Editar fitxers GPX (retallar, unir, netejar, reduir)',
        planner: 'Planificador de rutes per carreteres i camins',
        stages: 'Dividir una ruta en etapes diàries',
        weather: 'Temps al llarg de la ruta',
        avalanche: "Pendents i terreny d'allaus",
        trip: "Projectes de viatge compartits amb d'altres",
        device: 'Enviar rutes a dispositius GPS',
        nav: 'Navegació pas a pas',
        offline: 'Mapes sense connexió',
        trails: 'Biblioteca de rutes compartides pels usuaris',
        iphone: 'App per a iPhone',
        account: 'Ús sense compte',
        opensource: 'Codi obert',
    },
    es: {
        price: 'Uso gratuito',
        edit: 'Editar archivos GPX (recortar, unir, limpiar, reducir)',
        planner: 'Planificador de rutas por carreteras y caminos',
        stages: 'Dividir una ruta en etapas diarias',
        weather: 'Tiempo a lo largo de la ruta',
        avalanche: 'Pendientes y terreno de aludes',
        trip: 'Proyectos de viaje compartidos con otros',
        device: 'Enviar rutas a dispositivos GPS',
        nav: 'Navegación paso a paso',
        offline: 'Mapas sin conexión',
        trails: 'Biblioteca de rutas compartidas por los usuarios',
        iphone: 'App para iPhone',
        account: 'Uso sin cuenta',
        opensource: 'Código abierto',
    },
});

export function comparisonFeatureLabel(feature: ComparisonFeature, lang: string): string {
    return featureMessage(featureLabels, feature, undefined, lang);
}
