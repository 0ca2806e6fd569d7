import { translate, type LocaleDictionary } from '../../shell/i18n';
import { pageTitle, routeSection } from '../../shell/routes';

/** The head's texts that come from the catalogue of the page's language. */
export interface HeadTexts {
    /** The route's window title with " | Tramvale"; none on the dashboard. */
    title?: string;
    description: string;
    features: string[];
}

const featureKeys = ['route_planning', 'file_processing', 'maps', 'data_visualization'];

/** Reads the head's texts of one route from a catalogue; a route without a description of its own gets the site's. */
export function headTexts(
    dictionary: LocaleDictionary,
    routeId: string | null,
    guide: { path: string; titles: Record<string, string> },
): HeadTexts {
    const t = (key: string, fallback?: string) => translate(dictionary, key, fallback);
    const section = routeSection(routeId);
    return {
        title: pageTitle(routeId, t, guide),
        description: t(`metadata.${section}_description`, t('metadata.description')),
        features: featureKeys.map((key) => t(`homepage.${key}`)),
    };
}
