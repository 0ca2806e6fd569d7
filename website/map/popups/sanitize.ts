import sanitizeHtml from 'sanitize-html';

/** A link keeps only an absolute web or mail address and opens apart from the page. */
export const safeLinkTag: sanitizeHtml.Transformer = (tagName, attribs) => ({
    tagName,
    attribs: {
        ...(/^(https?:\/\/|mailto:)/i.test(attribs.href?.trim() ?? '') && { href: attribs.href }),
        target: '_blank',
        rel: 'noopener noreferrer',
    },
});

// Descriptions come from files and map data of anyone: only line breaks, links and pictures survive, links
// only to the web or to mail, pictures only over https, and no link hands the page to the site it opens.
const options: sanitizeHtml.IOptions = {
    allowedTags: ['a', 'br', 'img'],
    allowedAttributes: { a: ['href', 'target', 'rel'], img: ['src'] },
    allowedSchemes: ['http', 'https', 'mailto'],
    allowedSchemesByTag: { img: ['https'] },
    allowedSchemesAppliedToAttributes: ['href', 'src'],
    allowProtocolRelative: false,
    // Relative addresses would point into the program itself: only absolute ones are kept.
    transformTags: {
        a: safeLinkTag,
        img: (tagName, attribs) => ({
            tagName,
            attribs: (/^https:\/\//i.test(attribs.src?.trim() ?? '')
                ? { src: attribs.src }
                : {}) as sanitizeHtml.Attributes,
        }),
    },
    // Markup that is not text (scripts, styles) goes with its content.
    nonTextTags: ['script', 'style', 'textarea', 'option', 'noscript', 'template'],
};

/** A description or comment of a file or a map feature, reduced to safe markup and trimmed. */
export function sanitizeDescription(html: string): string {
    return sanitizeHtml(html, options).trim();
}
