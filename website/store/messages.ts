import { defineMessages, featureMessage, type MessageParams } from '../shell/featureMessages';

// Texts the document store shows on its own: file loading, saving and edits that could not be applied.
const en = {
    file_too_large: '{file} was not opened: it is larger than {size} MB.',
    file_unreadable: '{file} could not be read.',
    file_not_gpx: '{file} was not opened: it is not a GPX file.',
    file_damaged: '{file} was not opened: it is damaged (the XML is not well formed at line {line}).',
    file_opening: 'Opening {file}…',
    change_not_saved: 'The change could not be saved, so it was undone.',
    storage_full: 'There is no room left to save the change, so it was undone. Free some disk space and try again.',
    file_id_taken: 'This step was not replayed: another window has opened a file in its place.',
    changed_elsewhere:
        'Another window changed this file meanwhile, so this change was not saved; the file shows as stored.',
    elevation_missing: 'Terrain data could not be had for {count} points; they keep their elevation.',
    elevation_stale: 'Some points changed while their elevation was read; they were left as they are.',
    merge_mixed_levels: 'Select only files, only tracks or only segments to merge them.',
    waypoint_changed: 'The point of interest changed meanwhile; the edit was not applied.',
};

export type StoreMessage = keyof typeof en;

export const storeMessages = defineMessages({
    en,
    ca: {
        file_too_large: "{file} no s'ha obert: és més gran de {size} MB.",
        file_unreadable: "No s'ha pogut llegir {file}.",
        file_not_gpx: "{file} no s'ha obert: no és un fitxer GPX.",
        file_damaged: "{file} no s'ha obert: està malmès (l'XML no és ben format a la línia {line}).",
        file_opening: "S'està obrint {file}…",
        change_not_saved: "No s'ha pogut desar el canvi i s'ha desfet.",
        storage_full: "No queda espai per desar el canvi i s'ha desfet. Allibereu espai al disc i torneu-ho a provar.",
        file_id_taken: "Aquest pas no s'ha refet: una altra finestra hi ha obert un fitxer al seu lloc.",
        changed_elsewhere:
            "Una altra finestra ha canviat aquest fitxer mentrestant i aquest canvi no s'ha desat; el fitxer es mostra tal com està desat.",
        elevation_missing: "No s'han pogut obtenir dades del relleu per a {count} punts; conserven la seva altitud.",
        elevation_stale: "Alguns punts han canviat mentre se'n llegia l'altitud; s'han deixat com estaven.",
        merge_mixed_levels: 'Selecciona només fitxers, només traces o només segments per combinar-los.',
        waypoint_changed: "El punt d'interès ha canviat mentrestant; no s'ha aplicat la modificació.",
    } satisfies Record<StoreMessage, string>,
    es: {
        file_too_large: '{file} no se ha abierto: es mayor de {size} MB.',
        file_unreadable: 'No se ha podido leer {file}.',
        file_not_gpx: '{file} no se ha abierto: no es un archivo GPX.',
        file_damaged: '{file} no se ha abierto: está dañado (el XML no está bien formado en la línea {line}).',
        file_opening: 'Abriendo {file}…',
        change_not_saved: 'No se ha podido guardar el cambio y se ha deshecho.',
        storage_full:
            'No queda espacio para guardar el cambio y se ha deshecho. Libere espacio en el disco y vuelva a intentarlo.',
        file_id_taken: 'Este paso no se ha rehecho: otra ventana ha abierto un archivo en su lugar.',
        changed_elsewhere:
            'Otra ventana ha cambiado este archivo mientras tanto y este cambio no se ha guardado; el archivo se muestra tal como está guardado.',
        elevation_missing: 'No se han podido obtener datos del relieve para {count} puntos; conservan su altitud.',
        elevation_stale: 'Algunos puntos cambiaron mientras se leía su altitud; se han dejado como estaban.',
        merge_mixed_levels: 'Selecciona solo archivos, solo trazas o solo segmentos para combinarlos.',
        waypoint_changed: 'El punto de interés ha cambiado mientras tanto; no se ha aplicado la modificación.',
    } satisfies Record<StoreMessage, string>,
});

export function storeText(key: StoreMessage, params?: MessageParams): string {
    return featureMessage(storeMessages, key, params);
}
