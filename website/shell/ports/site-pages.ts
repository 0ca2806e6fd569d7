// Seam to the website's page records: the comparison pages and the legal documents that the footer
// links to. The site pages' module replaces this with its own records.

export interface ComparisonLink {
    slug: string;
    competitor: string;
}

export const comparisons: readonly ComparisonLink[] = [];

export const legalDocIds: readonly string[] = [];

/** The title of a legal document in a language. */
export function legalText(id: string, _lang: string): string {
    return id;
}
