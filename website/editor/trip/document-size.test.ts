import { describe, expect, it } from 'vitest';
import { documentSizeText } from './document-size';

describe('documentSizeText', () => {
    it.each([
        [null, ''],
        [undefined, ''],
        [0, '0 kB'],
        [1, '1 kB'],
        [1001, '2 kB'],
        [999_999, '1000 kB'],
        [1_000_000, '1000 kB'],
        [1_000_001, '1.0 MB'],
        [1_500_000, '1.5 MB'],
        [23_456_789, '23.5 MB'],
    ])('%s bytes read "%s"', (bytes, text) => {
        expect(documentSizeText(bytes)).toBe(text);
    });
});
