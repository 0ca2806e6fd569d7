const entities: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text made safe for HTML content and for quoted attribute values of either kind. */
export function escapeHtml(text: string): string {
    return text.replace(/[&<>"']/g, (character) => entities[character]);
}
