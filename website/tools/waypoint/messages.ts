import { defineMessages, featureMessage, type MessageKey } from '../../shell/featureMessages';

// Texts of the waypoint tool that are not in the interface catalogues.
export const waypointMessages = defineMessages({
    en: {
        invalid_coordinates: 'Enter a latitude between -90 and 90 and a longitude between -180 and 180.',
        no_position: 'Click on the map or enter the coordinates of the point of interest.',
        reset: 'Reset',
    },
    ca: {
        invalid_coordinates: 'Introduïu una latitud entre -90 i 90 i una longitud entre -180 i 180.',
        no_position: 'Feu clic al mapa o introduïu les coordenades del punt d’interès.',
        reset: 'Restableix',
    },
    es: {
        invalid_coordinates: 'Introduce una latitud entre -90 y 90 y una longitud entre -180 y 180.',
        no_position: 'Haz clic en el mapa o introduce las coordenadas del punto de interés.',
        reset: 'Restablecer',
    },
});

export type WaypointMessage = MessageKey<typeof waypointMessages>;

export const waypointMessage = (key: WaypointMessage, lang?: string): string =>
    featureMessage(waypointMessages, key, undefined, lang);
