// Failures of a routing request. An engine's refusal carries a message key or the server's own text; a
// request that could not be completed is told apart so the drawing can fall back to a straight line.
import { _ } from '../../shell/i18n';

export const routingErrorTexts: Record<string, string> = {
    'toolbar.routing.error.from': 'The start point is too far from the nearest road',
    'toolbar.routing.error.via': 'The via point is too far from the nearest road',
    'toolbar.routing.error.to': 'The end point is too far from the nearest road',
    'toolbar.routing.error.distance': 'The end point is too far from the start point',
    'toolbar.routing.error.connection': 'No connection found between the points',
    'toolbar.routing.error.timeout': 'Route calculation took too long, try adding points closer together',
};

/** The engine answered, but with a refusal: a message key or the server's text. */
export class RoutingError extends Error {
    override name = 'RoutingError';
}

/** No usable reply: the server was not reached, did not answer in time, or answered with something else. */
export class RoutingUnavailable extends Error {
    override name = 'RoutingUnavailable';
}

const SERVER_TEXT_LIMIT = 200;

/** Server text as a notice may show it: tags removed, blanks collapsed, shortened. */
export function plainServerText(text: string): string {
    const plain = text
        .replace(/<[^>]*>/g, ' ')
        .replace(/\s+/g, ' ')
        .trim();
    if (plain.length <= SERVER_TEXT_LIMIT) return plain;
    return plain.slice(0, SERVER_TEXT_LIMIT - 1).trimEnd() + '…';
}

/** What the user reads for a routing failure: a key's translation, or the message itself. */
export function routingErrorMessage(error: unknown): string {
    const message = error instanceof Error ? error.message : String(error);
    return _(message, routingErrorTexts[message] ?? message);
}
