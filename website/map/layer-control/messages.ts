import { defineMessages, featureMessage, type MessageKey } from '../../shell/featureMessages';

// Texts of the custom layers editor that the message catalogues do not hold.
const table = defineMessages({
    en: {
        url: 'Enter web addresses that start with http:// or https://.',
        max_zoom: 'The maximum zoom must be a whole number from 0 to 22.',
        add_url: 'Add an address',
        remove_url: 'Remove this address',
        move: 'Drag to reorder',
        cancel: 'Cancel',
    },
    ca: {
        url: 'Introdueix adreces web que comencin per http:// o https://.',
        max_zoom: 'El zoom màxim ha de ser un nombre enter de 0 a 22.',
        add_url: 'Afegeix una adreça',
        remove_url: 'Elimina aquesta adreça',
        move: 'Arrossega per reordenar',
        cancel: 'Cancel·la',
    },
    es: {
        url: 'Introduce direcciones web que empiecen por http:// o https://.',
        max_zoom: 'El zoom máximo debe ser un número entero de 0 a 22.',
        add_url: 'Añadir una dirección',
        remove_url: 'Quitar esta dirección',
        move: 'Arrastra para reordenar',
        cancel: 'Cancelar',
    },
});

export type LayerMessage = MessageKey<typeof table>;

export const layerMessage = (key: LayerMessage, lang?: string): string => featureMessage(table, key, undefined, lang);
