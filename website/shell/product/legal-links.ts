// The legal documents' ids and the texts that link to them: what the footer and the sign-in dialog need.
// The documents themselves are in website/site/legal/, which only the legal pages load.
import { defineMessages, featureMessage, type MessageKey } from '../featureMessages';

export const legalDocIds = ['legal-notice', 'privacy', 'cookies'] as const;

export type LegalDocId = (typeof legalDocIds)[number];

export function isLegalDocId(doc: string): doc is LegalDocId {
    return (legalDocIds as readonly string[]).includes(doc);
}

/** The document an address names; any other name shows the privacy policy. */
export function legalDocOf(doc: string): LegalDocId {
    return isLegalDocId(doc) ? doc : 'privacy';
}

export const legalMessages = defineMessages({
    en: {
        updated: 'Last updated',
        updated_on: '15 December 2026',
        auth_notice: 'With an account we keep your email and your projects. More information in the',
        'legal-notice': 'Legal notice',
        privacy: 'Privacy policy',
        cookies: 'Cookies and local storage',
        contact: 'Questions about these documents:',
    },
    ca: {
        updated: 'Última actualització',
        updated_on: '15 de desembre de 2026',
        auth_notice: 'Amb un compte guardem el teu correu i els teus projectes. Més informació a la',
        'legal-notice': 'Avís legal',
        privacy: 'Política de privadesa',
        cookies: 'Galetes i emmagatzematge local',
        contact: 'Preguntes sobre aquests documents:',
    },
    es: {
        updated: 'Última actualización',
        updated_on: '15 de diciembre de 2026',
        auth_notice: 'Con una cuenta guardamos tu correo y tus proyectos. Más información en la',
        'legal-notice': 'Aviso legal',
        privacy: 'Política de privacidad',
        cookies: 'Cookies y almacenamiento local',
        contact: 'Preguntas sobre estos documentos:',
    },
});

export type LegalMessage = MessageKey<typeof legalMessages>;

/** A short legal text: updated, updated_on (the date), auth_notice, contact, or a document's title. */
export function legalText(lang: string, key: LegalMessage): string {
    return featureMessage(legalMessages, key, undefined, lang);
}
