import { describe, expect, it } from 'vitest';
import { hexColor } from './color';

describe('hexColor', () => {
    it.each([
        ['e8590c', '#e8590c'],
        ['#E8590C', '#E8590C'],
        [' #0f0 ', '#0f0'],
        ['red', undefined],
        ['red;background:url(http://evil.test/x.png)', undefined],
        ['#e8590c;background:url(http://evil.test/x.png)', undefined],
        ['#e8590c) 0% 100%, url(http://evil.test/x.png', undefined],
        ['e8590c80', undefined],
        ['', undefined],
        [undefined, undefined],
        [42, undefined],
    ])('%j gives %j', (value, expected) => {
        expect(hexColor(value)).toBe(expected);
    });
});
