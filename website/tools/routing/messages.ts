import type { FeatureMessages } from '../../shell/featureMessages';

// Texts of the routing client that are not in the interface catalogues.
export const routingMessages: FeatureMessages = {
    en: {
        routing_offline:
            'No connection: the route is drawn in straight lines between the points (elevations from the saved terrain).',
    },
    ca: {
        routing_offline:
            'Sense connexió: la ruta es dibuixa en línia recta entre els punts (altituds del terreny desat).',
    },
    es: {
        routing_offline:
            'Sin conexión: la ruta se dibuja en línea recta entre los puntos (altitudes del terreno guardado).',
    },
};
