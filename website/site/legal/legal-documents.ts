// The legal documents in English, Catalan and Spanish, with the addresses of the build.
import { PUBLIC_CONTACT_EMAIL, PUBLIC_SITE_URL } from '../../settings/build';
import type { LegalDocId } from '../../shell/product/legal-links';
import { legalDocumentsCa } from './legal-ca';
import { legalDocumentsEn } from './legal-en';
import { legalDocumentsEs } from './legal-es';

/** A section of a document: its heading and its paragraphs, list or table. */
export interface LegalSection {
    h: string;
    list?: string[];
    /** The first row is the header. */
    table?: string[][];
    p?: string[];
}

export interface LegalDoc {
    title: string;
    description: string;
    intro: string;
    sections: LegalSection[];
}

/** What the documents say about who runs the service; the addresses are build settings. */
export interface LegalFacts {
    product: string;
    /** Empty when the build has none. */
    contactEmail: string;
    siteUrl: string;
}

export type LegalDocuments = (facts: LegalFacts) => Record<LegalDocId, LegalDoc>;

export const buildLegalFacts: LegalFacts = {
    product: 'Tramvale',
    contactEmail: PUBLIC_CONTACT_EMAIL,
    siteUrl: PUBLIC_SITE_URL,
};

const documents: Record<'en' | 'ca' | 'es', LegalDocuments> = {
    en: legalDocumentsEn,
    ca: legalDocumentsCa,
    es: legalDocumentsEs,
};

/** A document in a written language; the other interface languages read English. */
export function getLegalDoc(id: LegalDocId, lang: string, facts: LegalFacts = buildLegalFacts): LegalDoc {
    const write = lang === 'ca' || lang === 'es' ? documents[lang] : documents.en;
    return write(facts)[id];
}
