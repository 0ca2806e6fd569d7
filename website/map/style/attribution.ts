// Credit lines of map sources end up as markup in the map's attribution control. Sources the user or an
// extension names, and the source documents they point to, can say anything: only text and links survive.
import sanitizeHtml from 'sanitize-html';
import { safeLinkTag } from '../popups/sanitize';

const options: sanitizeHtml.IOptions = {
    allowedTags: ['a'],
    allowedAttributes: { a: ['href', 'target', 'rel'] },
    allowedSchemes: ['http', 'https', 'mailto'],
    allowProtocolRelative: false,
    transformTags: { a: safeLinkTag },
    nonTextTags: ['script', 'style', 'textarea', 'option', 'noscript', 'template'],
};

export function sanitizeAttribution(html: string): string {
    return sanitizeHtml(html, options).trim();
}

/** Cleans the credit line of a source (or source document) in place; anything that is not text is dropped. */
export function cleanAttribution<T>(source: T): T {
    if (source === null || typeof source !== 'object' || !('attribution' in source)) return source;
    const holder = source as { attribution?: unknown };
    if (typeof holder.attribution === 'string') holder.attribution = sanitizeAttribution(holder.attribution);
    else delete holder.attribution;
    return source;
}
