// The message tables of the planning tools. Each tool adds its own rows as it is built; the tool rail
// already needs the tools' names.
import { featureMessage, type FeatureMessages } from '../shell/featureMessages';

export const planningMessages: FeatureMessages = {
    en: {
        'weather.tooltip': 'Weather along the route',
        'stages.tooltip': 'Stage planner',
        'compare.tooltip': 'Compare routes',
        'mytracks.tooltip': 'My tracks',
        'sheet.tooltip': 'Route sheet (PDF)',
    },
    ca: {
        'weather.tooltip': 'El temps al llarg de la ruta',
        'stages.tooltip': "Planificador d'etapes",
        'compare.tooltip': 'Compara rutes',
        'mytracks.tooltip': 'Les meves rutes',
        'sheet.tooltip': 'Full de ruta (PDF)',
    },
    es: {
        'weather.tooltip': 'El tiempo a lo largo de la ruta',
        'stages.tooltip': 'Planificador de etapas',
        'compare.tooltip': 'Comparar rutas',
        'mytracks.tooltip': 'Mis rutas',
        'sheet.tooltip': 'Hoja de ruta (PDF)',
    },
};

export const aiAssistantMessages: FeatureMessages = {
    en: { tooltip: 'AI assistant' },
    ca: { tooltip: "Assistent d'IA" },
    es: { tooltip: 'Asistente de IA' },
};

export const avalancheMessages: FeatureMessages = {
    en: { tooltip: 'Avalanches and winter' },
    ca: { tooltip: 'Allaus i hivern' },
    es: { tooltip: 'Aludes e invierno' },
};

export const shareMessages: FeatureMessages = {
    en: { tooltip: 'Share and publish' },
    ca: { tooltip: 'Comparteix i publica' },
    es: { tooltip: 'Compartir y publicar' },
};

export const planningMessage = (key: string): string => featureMessage(planningMessages, key);
export const aiAssistantMessage = (key: string): string => featureMessage(aiAssistantMessages, key);
export const avalancheMessage = (key: string): string => featureMessage(avalancheMessages, key);
export const shareMessage = (key: string): string => featureMessage(shareMessages, key);
