import { describe, expect, it } from 'vitest';
import { durationOf, emptyFields, fieldsOf, normalizeField, type DurationFields } from './duration';

const fields = (hours: string, minutes: string, seconds: string): DurationFields => ({ hours, minutes, seconds });

describe('duration picker fields', () => {
    it.each([
        { value: 3725, showHours: true, shown: fields('1', '02', '05') },
        { value: 3725, showHours: false, shown: fields('--', '62', '05') },
        { value: 4500, showHours: false, shown: fields('--', '75', '00') },
        { value: 0.2, showHours: true, shown: fields('0', '00', '01') },
        { value: 59.6, showHours: true, shown: fields('0', '01', '00') },
    ])('show $value s (hours: $showHours)', ({ value, showHours, shown }) => {
        expect(fieldsOf(value, showHours)).toEqual(shown);
        expect(durationOf(shown, showHours)).toBe(Math.max(1, Math.round(value)));
    });

    it('count empty fields as zero and never give less than one second', () => {
        expect(durationOf(emptyFields(), true)).toBe(1);
        expect(durationOf(fields('0', '00', '00'), true)).toBe(1);
        expect(durationOf(fields('--', '75', '--'), false)).toBe(4500);
        // Without hours an hours field is not counted.
        expect(durationOf(fields('3', '10', '00'), false)).toBe(600);
    });

    it.each([
        ['hours', '-4', true, '0'],
        ['hours', 'x', true, '0'],
        ['hours', '12', true, '12'],
        ['minutes', '75', true, '59'],
        ['minutes', '75', false, '75'],
        ['minutes', '7', true, '07'],
        ['minutes', '7', false, '7'],
        ['minutes', '-1', true, '00'],
        ['seconds', '99', true, '59'],
        ['seconds', '', true, '00'],
        ['seconds', '5', false, '05'],
    ] as const)('read a typed %s field "%s" (hours: %s) as %s', (field, text, showHours, shown) => {
        expect(normalizeField(field, text, showHours)).toBe(shown);
    });
});
