// Seam to the embeddable map view: turns the query of an old embed address into today's options.
// The embed view's module replaces this with its own conversion.
export function convertOldEmbeddingOptions(params: URLSearchParams): Record<string, unknown> {
    return Object.fromEntries(params);
}
