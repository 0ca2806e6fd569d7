import { describe, expect, it } from 'vitest';
import { sanitizeDescription } from './sanitize';
import { webAddress } from './links';

describe('sanitizeDescription', () => {
    it.each([
        ['plain text stays', 'A nice <b>view</b>', 'A nice view'],
        ['line breaks stay', 'one<br>two', 'one<br />two'],
        ['scripts go with their content', 'ok<script>alert(1)</script>', 'ok'],
        ['styles go with their content', '<style>body{display:none}</style>text', 'text'],
        [
            'event attributes go',
            '<img src="https://a.example/p.jpg" onerror="alert(1)" width="5">',
            '<img src="https://a.example/p.jpg" />',
        ],
        [
            'script links lose their address',
            '<a href="javascript:alert(1)">x</a>',
            '<a target="_blank" rel="noopener noreferrer">x</a>',
        ],
        [
            'data links lose their address',
            '<a href="data:text/html,<script>alert(1)</script>">x</a>',
            '<a target="_blank" rel="noopener noreferrer">x</a>',
        ],
        [
            'entity-hidden script links lose their address',
            '<a href="jav&#x09;ascript:alert(1)">x</a>',
            '<a target="_blank" rel="noopener noreferrer">x</a>',
        ],
        [
            'protocol-relative links lose their address',
            '<a href="//evil.example/">x</a>',
            '<a target="_blank" rel="noopener noreferrer">x</a>',
        ],
        [
            'web links open apart from the page',
            '<a href="https://ok.example/a?b=1" target="_self" rel="opener" onclick="x()">ok</a>',
            '<a href="https://ok.example/a?b=1" target="_blank" rel="noopener noreferrer">ok</a>',
        ],
        [
            'mail links stay',
            '<a href="mailto:a@b.example">mail</a>',
            '<a href="mailto:a@b.example" target="_blank" rel="noopener noreferrer">mail</a>',
        ],
        [
            'mail links keep only recipients, subject and body',
            '<a href="mailto:a@b.example?subject=Hi&attach=/home/u/.ssh/id_rsa&%61ttach=x&Body=See&reply-to=e@x.example">m</a>',
            '<a href="mailto:a@b.example?subject=Hi&amp;Body=See" target="_blank" rel="noopener noreferrer">m</a>',
        ],
        [
            'a mail link without fields keeps its recipient',
            '<a href="MAILTO:a@b.example?attachment=x#attach=y">m</a>',
            '<a href="MAILTO:a@b.example" target="_blank" rel="noopener noreferrer">m</a>',
        ],
        [
            'a web link keeps the address as the page reads it',
            '<a href="https://trusted.example\\@evil.example/">x</a>',
            '<a href="https://trusted.example/@evil.example/" target="_blank" rel="noopener noreferrer">x</a>',
        ],
        ['protocol-relative images go', '<img src="//evil.example/t.gif">', '<img />'],
        ['plain-http images go', '<img src="http://evil.example/t.gif">', '<img />'],
        ['relative images go', '<img src="x" onerror="alert(1)">', '<img />'],
        [
            'relative links lose their address',
            '<a href="/app?x=1">x</a>',
            '<a target="_blank" rel="noopener noreferrer">x</a>',
        ],
        ['data images go', '<img src="data:image/svg+xml,<svg onload=alert(1)>">', '<img />'],
        [
            'frames and forms go',
            '<iframe src="https://x.example"></iframe><form action="https://x.example"><input></form>t',
            't',
        ],
        ['svg with script goes', '<svg><script>alert(1)</script></svg>after', 'after'],
        ['surrounding blanks are trimmed', '  \n text \n ', 'text'],
    ])('%s', (_, input, expected) => {
        expect(sanitizeDescription(input)).toBe(expected);
    });
});

describe('outside addresses', () => {
    it.each([
        ['https://example.org/a b', 'https://example.org/a%20b'],
        ['http://example.org', 'http://example.org/'],
        ['  https://example.org/x  ', 'https://example.org/x'],
        ['javascript:alert(1)', undefined],
        ['JaVaScRiPt:alert(1)', undefined],
        ['data:text/html,hi', undefined],
        ['file:///etc/passwd', undefined],
        ['//evil.example/', undefined],
        ['mailto:a@b.example', undefined],
        ['not an address', undefined],
        ['', undefined],
        [undefined, undefined],
    ])('webAddress(%j) is %j', (input, expected) => {
        expect(webAddress(input)).toBe(expected);
    });
});
