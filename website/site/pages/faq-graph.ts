// The FAQPage node of a page's structured data, for the page head to place after the site's own graph.
import type { FaqPair } from '../../shell/site/pages/localized';

export interface FaqGraph {
    '@type': 'FAQPage';
    mainEntity: { '@type': 'Question'; name: string; acceptedAnswer: { '@type': 'Answer'; text: string } }[];
}

export function faqGraph(faq: readonly FaqPair[]): FaqGraph {
    return {
        '@type': 'FAQPage',
        mainEntity: faq.map(({ q, a }) => ({
            '@type': 'Question',
            name: q,
            acceptedAnswer: { '@type': 'Answer', text: a },
        })),
    };
}
