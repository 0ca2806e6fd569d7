import { featureMessage, type FeatureMessages } from '../shell/featureMessages';

/** Texts of the desktop window's own controls and of saving through the host. */
export const desktopMessages: FeatureMessages = {
    en: {
        min: 'Minimize',
        max: 'Maximize',
        restore: 'Restore',
        close: 'Close',
        save_failed: 'The file could not be saved: {error}',
    },
    ca: {
        min: 'Minimitza',
        max: 'Maximitza',
        restore: 'Restaura',
        close: 'Tanca',
        save_failed: "No s'ha pogut desar el fitxer: {error}",
    },
    es: {
        min: 'Minimizar',
        max: 'Maximizar',
        restore: 'Restaurar',
        close: 'Cerrar',
        save_failed: 'No se ha podido guardar el archivo: {error}',
    },
};

export function desktopText(key: string, params?: Record<string, string>, lang?: string): string {
    return featureMessage(desktopMessages, key, params, lang);
}
