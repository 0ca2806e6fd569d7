import sanitizeHtml from 'sanitize-html';
import { webAddress } from './links';

const MAIL_FIELDS = new Set(['to', 'cc', 'bcc', 'subject', 'body']);

/**
 * A mail address with only the fields a mail program fills in for the user to read: recipients, subject and
 * body. Any other field (an attachment, a reply address) goes.
 */
export function mailAddress(address: string): string {
    const [whole] = address.split('#', 1);
    const start = whole.indexOf('?');
    if (start < 0) return whole;
    const fields = whole
        .slice(start + 1)
        .split('&')
        .filter((field) => {
            try {
                return MAIL_FIELDS.has(decodeURIComponent(field.split('=', 1)[0]).toLowerCase());
            } catch {
                return false;
            }
        });
    return whole.slice(0, start) + (fields.length > 0 ? '?' + fields.join('&') : '');
}

/** The address a link keeps: a web address as the page reads it, or a mail address with its reading fields. */
function linkAddress(href: string): string | undefined {
    if (/^mailto:/i.test(href)) return mailAddress(href);
    return /^https?:\/\//i.test(href) ? webAddress(href) : undefined;
}

/** A link keeps only an absolute web or mail address and opens apart from the page. */
export const safeLinkTag: sanitizeHtml.Transformer = (tagName, attribs) => {
    const href = linkAddress(attribs.href?.trim() ?? '');
    return { tagName, attribs: { ...(href !== undefined && { href }), target: '_blank', rel: 'noopener noreferrer' } };
};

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
