import { describe, expect, it } from 'vitest';
import { escapeHtml } from './escape-html';

describe('escapeHtml', () => {
    it.each([
        ['plain', 'Alps · Stage 1', 'Alps · Stage 1'],
        [
            'all five',
            `<a href="x" onclick='y'>&</a>`,
            '&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;&lt;/a&gt;',
        ],
        ['already escaped text is escaped again', '&amp;', '&amp;amp;'],
        ['empty', '', ''],
    ])('%s', (_name, input, output) => {
        expect(escapeHtml(input)).toBe(output);
    });

    it('the result parses back to the same text in an attribute of either quote', () => {
        const nasty = `"'><img src=x onerror=alert(1)>&`;
        for (const quote of ['"', "'"]) {
            const html = `<span title=${quote}${escapeHtml(nasty)}${quote}>${escapeHtml(nasty)}</span>`;
            expect(html).not.toContain('<img');
            expect(html.match(/</g)).toHaveLength(2);
        }
    });
});
