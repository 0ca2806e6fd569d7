// What the tool, comparison and legal routes load: the record to show, the page language, and what the
// shared page head writes about the page.
import { error } from '@sveltejs/kit';
import { comparisonContent, findComparison } from '../comparisons/comparisons';
import { legalDocOf, type LegalDocId } from '../../shell/product/legal-links';
import { getLegalDoc } from '../legal/legal-documents';
import type { FaqPair } from './localized';
import type { PageHeadData } from '../head/page-head';
import { findToolPage, toolContent, toolText, type ToolSlug } from './tools';

export interface SitePageData {
    lang: string;
    head: PageHeadData;
}

const pageLanguage = (language: string | undefined): string => language || 'en';

export function toolsIndexData(language?: string): SitePageData {
    const lang = pageLanguage(language);
    return {
        lang,
        head: {
            title: toolText(lang, 'index_title'),
            description: toolText(lang, 'index_description'),
            languages: 'site',
            index: true,
        },
    };
}

/** A page of content with questions: the head publishes its FAQ beside the page's share image. */
function withFaq(lang: string, og: string, content: { title: string; description: string; faq: FaqPair[] }) {
    return {
        lang,
        head: {
            title: content.title,
            description: content.description,
            og,
            faq: content.faq,
            languages: 'site',
            index: true,
        } satisfies PageHeadData,
    };
}

export function toolPageData(slug: string, language?: string): SitePageData & { slug: ToolSlug } {
    const page = findToolPage(slug);
    if (!page) error(404, 'Not Found');
    const lang = pageLanguage(language);
    return { slug: page.slug, ...withFaq(lang, page.og, toolContent(page, lang)) };
}

export function comparisonPageData(slug: string, language?: string): SitePageData & { slug: string } {
    const comparison = findComparison(slug);
    if (!comparison) error(404, 'Not Found');
    const lang = pageLanguage(language);
    return { slug: comparison.slug, ...withFaq(lang, comparison.og, comparisonContent(comparison, lang)) };
}

/** Any document name other than the three shows the privacy policy. */
export function legalPageData(doc: string, language?: string): SitePageData & { doc: LegalDocId } {
    const id = legalDocOf(doc);
    const lang = pageLanguage(language);
    const document = getLegalDoc(id, lang);
    return {
        doc: id,
        lang,
        head: { title: document.title, description: document.description, languages: 'site', index: true },
    };
}
