// Why a file of the embed view could not be shown, in the page's language.
import { defineMessages } from '../../shell/featureMessages';

export const embedMessages = defineMessages({
    en: {
        not_found: '{file} could not be loaded: not found.',
        download_failed: '{file} could not be loaded: the download failed.',
        not_gpx: '{file} could not be loaded: it is not a GPX file.',
        too_large: '{file} could not be loaded: it is larger than {size} MB.',
    },
    ca: {
        not_found: "No s'ha pogut carregar {file}: no s'ha trobat.",
        download_failed: "No s'ha pogut carregar {file}: la baixada ha fallat.",
        not_gpx: "No s'ha pogut carregar {file}: no és un fitxer GPX.",
        too_large: "No s'ha pogut carregar {file}: és més gran de {size} MB.",
    },
    es: {
        not_found: 'No se ha podido cargar {file}: no se ha encontrado.',
        download_failed: 'No se ha podido cargar {file}: la descarga ha fallado.',
        not_gpx: 'No se ha podido cargar {file}: no es un archivo GPX.',
        too_large: 'No se ha podido cargar {file}: es mayor de {size} MB.',
    },
});
