import { featureMessage, type FeatureMessages } from '../shell/featureMessages';

/** Texts of the desktop window's own controls and of saving through the host. */
export const desktopMessages: FeatureMessages = {
    en: {
        min: 'Minimize',
        max: 'Maximize',
        restore: 'Restore',
        close: 'Close',
        save_failed: 'The file could not be saved: {error}',
        saved: 'Saved to {path}',
        file_not_found: 'File not found: {path}',
    },
    ca: {
        min: 'Minimitza',
        max: 'Maximitza',
        restore: 'Restaura',
        close: 'Tanca',
        save_failed: "No s'ha pogut desar el fitxer: {error}",
        saved: 'Desat a {path}',
        file_not_found: "No s'ha trobat el fitxer: {path}",
    },
    es: {
        min: 'Minimizar',
        max: 'Maximizar',
        restore: 'Restaurar',
        close: 'Cerrar',
        save_failed: 'No se ha podido guardar el archivo: {error}',
        saved: 'Guardado en {path}',
        file_not_found: 'No se ha encontrado el archivo: {path}',
    },
};

export function desktopText(key: string, params?: Record<string, string>, lang?: string): string {
    return featureMessage(desktopMessages, key, params, lang);
}
