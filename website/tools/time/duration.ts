// The fields of the duration picker: hours (optional), minutes and seconds, each as text.

export interface DurationFields {
    hours: string;
    minutes: string;
    seconds: string;
}

export const EMPTY_FIELD = '--';

export const emptyFields = (): DurationFields => ({ hours: EMPTY_FIELD, minutes: EMPTY_FIELD, seconds: EMPTY_FIELD });

const pad2 = (value: number): string => String(value).padStart(2, '0');

/** A field read as a whole number; empty, "--" or unreadable text counts 0. */
function wholeNumber(text: string): number {
    const value = Number.parseInt(text, 10);
    return Number.isNaN(value) ? 0 : value;
}

/** Seconds of the fields, never below one second. */
export function durationOf(fields: DurationFields, showHours: boolean): number {
    const hours = showHours ? wholeNumber(fields.hours) : 0;
    return Math.max(1, hours * 3600 + wholeNumber(fields.minutes) * 60 + wholeNumber(fields.seconds));
}

/** The fields showing a duration: with hours, minutes stay below 60; without, they hold every whole minute. */
export function fieldsOf(value: number, showHours: boolean): DurationFields {
    const total = Math.max(Math.round(value), 1);
    const seconds = pad2(total % 60);
    if (!showHours) return { hours: EMPTY_FIELD, minutes: String(Math.floor(total / 60)), seconds };
    return { hours: String(Math.floor(total / 3600)), minutes: pad2(Math.floor(total / 60) % 60), seconds };
}

/** What a typed field becomes. */
export function normalizeField(field: keyof DurationFields, text: string, showHours: boolean): string {
    const value = Math.max(0, wholeNumber(text));
    if (field === 'hours') return String(value);
    if (field === 'minutes') return showHours ? pad2(Math.min(value, 59)) : String(value);
    return pad2(Math.min(value, 59));
}
