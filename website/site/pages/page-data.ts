// What the tool, comparison and legal routes load: the record to show, the page language, and what the
// shared page head writes about the page.
import { error } from '@sveltejs/kit';
import { comparisonContent, findComparison } from '../../shell/site/pages/comparisons';
import { legalDocOf, type LegalDocId } from '../../shell/site/pages/legal';
import { getLegalDoc } from '../../shell/site/pages/legal-documents';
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

export function toolPageData(slug: string, language?: string): SitePageData & { slug: ToolSlug } {
    const page = findToolPage(slug);
    if (!page) error(404, 'Not Found');
    const lang = pageLanguage(language);
    const content = toolContent(page, lang);
    return {
        slug: page.slug,
        lang,
        head: {
            title: content.title,
            description: content.description,
            og: page.og,
            faq: content.faq,
            languages: 'site',
            index: true,
        },
    };
}

export function comparisonPageData(slug: string, language?: string): SitePageData & { slug: string } {
    const comparison = findComparison(slug);
    if (!comparison) error(404, 'Not Found');
    const lang = pageLanguage(language);
    const content = comparisonContent(comparison, lang);
    return {
        slug: comparison.slug,
        lang,
        head: {
            title: content.title,
            description: content.description,
            og: comparison.og,
            faq: content.faq,
            languages: 'site',
            index: true,
        },
    };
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
