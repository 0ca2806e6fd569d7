import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { inlineTypeOf } from './inline-types';

const bytes = (...parts: (string | number[])[]) =>
    Uint8Array.from(parts.flatMap((part) => (typeof part === 'string' ? [...part].map((c) => c.charCodeAt(0)) : part)));
const png = readFileSync(new URL('../static/pwa-192.png', import.meta.url));
const html = bytes('<!doctype html><script>alert(1)</script>');
const avif = (major: string, compatible: string[]) =>
    bytes([0, 0, 0, 16 + 4 * compatible.length], 'ftyp', major, [0, 0, 0, 0], ...compatible, 'meta');

describe('inlineTypeOf', () => {
    it.each([
        ['a real PNG', png, 'image/png', 'image/png'],
        ['a PNG with parameters and capitals in its type', png, 'Image/PNG; charset=x', 'image/png'],
        ['JPEG', bytes([0xff, 0xd8, 0xff, 0xe0], 'JFIF'), 'image/jpeg', 'image/jpeg'],
        ['GIF 89a', bytes('GIF89a', [1, 0]), 'image/gif', 'image/gif'],
        ['GIF 87a', bytes('GIF87a', [1, 0]), 'image/gif', 'image/gif'],
        ['WebP', bytes('RIFF', [0, 0, 0, 0], 'WEBPVP8 '), 'image/webp', 'image/webp'],
        ['AVIF by its major brand', avif('avif', ['mif1']), 'image/avif', 'image/avif'],
        ['AVIF by a compatible brand', avif('mif1', ['miaf', 'avis']), 'image/avif', 'image/avif'],
        ['PDF', bytes('%PDF-1.7\n'), 'application/pdf', 'application/pdf'],
        ['HTML posing as a PNG', html, 'image/png', undefined],
        ['HTML posing as a PDF', html, 'application/pdf', undefined],
        ['HTML as itself', html, 'text/html', undefined],
        ['a real PNG stated as HTML', png, 'text/html', undefined],
        ['a real PNG stated as JPEG', png, 'image/jpeg', undefined],
        ['SVG, which can hold script', bytes('<svg xmlns="http://www.w3.org/2000/svg"/>'), 'image/svg+xml', undefined],
        ['a PNG without a stated type', png, '', undefined],
        ['a RIFF that is not WebP', bytes('RIFF', [0, 0, 0, 0], 'WAVEfmt '), 'image/webp', undefined],
        ['an ISO media file without an AVIF brand', avif('isom', ['mp41']), 'image/avif', undefined],
        [
            'the AVIF brand only as the minor version',
            bytes([0, 0, 0, 16], 'ftyp', 'mif1', 'avif'),
            'image/avif',
            undefined,
        ],
        ['a PDF marker past the start', bytes(' %PDF-1.4'), 'application/pdf', undefined],
        ['an empty file', bytes(), 'image/png', undefined],
        ['a file shorter than its signature', bytes([0x89], 'PN'), 'image/png', undefined],
    ])('%s', async (_, content, type, expected) => {
        expect(await inlineTypeOf(new Blob([content], { type }))).toBe(expected);
    });
});
