import { defineMessages, featureMessage, type MessageKey } from '../../shell/featureMessages';

// Texts of the time tool that are not in the interface catalogues.
export const timeMessages = defineMessages({
    en: {
        invalid_speed: 'Enter a speed or pace above zero.',
        reset: 'Reset',
    },
    ca: {
        invalid_speed: 'Introduïu una velocitat o un ritme superior a zero.',
        reset: 'Restableix',
    },
    es: {
        invalid_speed: 'Introduce una velocidad o un ritmo superior a cero.',
        reset: 'Restablecer',
    },
});

export type TimeMessage = MessageKey<typeof timeMessages>;

export const timeMessage = (key: TimeMessage, lang?: string): string =>
    featureMessage(timeMessages, key, undefined, lang);
