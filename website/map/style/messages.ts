import { defineMessages, featureMessage, type MessageKey } from '../../shell/featureMessages';

// Texts of the basemap that the message catalogues do not hold.
const table = defineMessages({
    en: {
        basemap_unreachable:
            'The map cannot be loaded: its server cannot be reached. Check the connection; your files are still here.',
    },
    ca: {
        basemap_unreachable:
            "No es pot carregar el mapa: no s'arriba al seu servidor. Comprova la connexió; els teus fitxers continuen aquí.",
    },
    es: {
        basemap_unreachable:
            'No se puede cargar el mapa: no se llega a su servidor. Comprueba la conexión; tus archivos siguen aquí.',
    },
});

export type StyleMessage = MessageKey<typeof table>;

export function styleText(key: StyleMessage): string {
    return featureMessage(table, key);
}
