import { defineMessages, featureMessage, type MessageKey } from '../shell/featureMessages';

/** Texts of the desktop window's own controls and of saving through the host. */
export const desktopMessages = defineMessages({
    en: {
        min: 'Minimize',
        max: 'Maximize',
        restore: 'Restore',
        close: 'Close',
        save_failed: 'The file could not be saved: {error}',
        saved: 'Saved to {path}',
        file_not_found: 'File not found: {path}',
        file_is_folder: 'Not opened, it is a folder: {path}',
        file_too_large: 'Not opened, the file is too large: {path}',
        file_no_permission: 'Not opened, no permission to read the file: {path}',
        file_unreadable: 'Not opened, the file could not be read: {path}',
        file_not_gpx: 'Not opened, only GPX files open: {path}',
    },
    ca: {
        min: 'Minimitza',
        max: 'Maximitza',
        restore: 'Restaura',
        close: 'Tanca',
        save_failed: "No s'ha pogut desar el fitxer: {error}",
        saved: 'Desat a {path}',
        file_not_found: "No s'ha trobat el fitxer: {path}",
        file_is_folder: "No s'ha obert, és una carpeta: {path}",
        file_too_large: "No s'ha obert, el fitxer és massa gran: {path}",
        file_no_permission: "No s'ha obert, no hi ha permís per llegir el fitxer: {path}",
        file_unreadable: "No s'ha obert, no s'ha pogut llegir el fitxer: {path}",
        file_not_gpx: "No s'ha obert, només s'obren fitxers GPX: {path}",
    },
    es: {
        min: 'Minimizar',
        max: 'Maximizar',
        restore: 'Restaurar',
        close: 'Cerrar',
        save_failed: 'No se ha podido guardar el archivo: {error}',
        saved: 'Guardado en {path}',
        file_not_found: 'No se ha encontrado el archivo: {path}',
        file_is_folder: 'No se ha abierto, es una carpeta: {path}',
        file_too_large: 'No se ha abierto, el archivo es demasiado grande: {path}',
        file_no_permission: 'No se ha abierto, no hay permiso para leer el archivo: {path}',
        file_unreadable: 'No se ha abierto, no se ha podido leer el archivo: {path}',
        file_not_gpx: 'No se ha abierto, solo se abren archivos GPX: {path}',
    },
});

export type DesktopMessage = MessageKey<typeof desktopMessages>;

export function desktopText(key: DesktopMessage, params?: Record<string, string>, lang?: string): string {
    return featureMessage(desktopMessages, key, params, lang);
}
