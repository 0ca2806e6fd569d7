// Text forms of GPX values: lenient numbers and ISO times as read, plain decimals and UTC times as written.
import type { Coordinates } from './types';

const isDigit = (code: number) => code >= 48 && code <= 57;
const isSign = (code: number) => code === 43 || code === 45;
const isSpace = (code: number) => code === 32 || (code >= 9 && code <= 13);

function digitsFrom(text: string, start: number): number {
    let end = start;
    while (end < text.length && isDigit(text.charCodeAt(end))) end++;
    return end;
}

/** The decimal number at the start of text[from..], or none; one pass. */
function leadingNumber(text: string, from: number): number | undefined {
    let i = from;
    if (i < text.length && isSign(text.charCodeAt(i))) i++;
    if (text.charCodeAt(i) === 73 && text.startsWith('Infinity', i))
        return text.charCodeAt(from) === 45 ? -Infinity : Infinity;
    const whole = digitsFrom(text, i);
    let end = whole;
    let fractionDigits = 0;
    if (text.charCodeAt(end) === 46) {
        const fraction = digitsFrom(text, end + 1);
        fractionDigits = fraction - end - 1;
        if (fractionDigits > 0 || whole > i) end = fraction;
    }
    if (whole === i && fractionDigits === 0) return undefined;
    const e = text.charCodeAt(end);
    if (e === 101 || e === 69) {
        let j = end + 1;
        if (j < text.length && isSign(text.charCodeAt(j))) j++;
        const exponent = digitsFrom(text, j);
        if (exponent > j) return Number(text.slice(from, exponent));
    }
    if (whole - i + fractionDigits > 15) return Number(text.slice(from, end));
    // At most 15 digits make an exact integer and 10^fraction digits an exact power: one division rounds
    // correctly, so the value is the one Number() gives, without a slice to parse.
    let digits = 0;
    for (let k = i; k < whole; k++) digits = digits * 10 + text.charCodeAt(k) - 48;
    for (let k = whole + 1; k < whole + 1 + fractionDigits; k++) digits = digits * 10 + text.charCodeAt(k) - 48;
    // A whole number is returned as summed, not divided by 1: V8 then keeps it a small integer, and the
    // fields of the records holding readings (heart rate, cadence) stay without a boxed number each.
    const value = fractionDigits === 0 ? digits : digits / powersOfTen[fractionDigits];
    return text.charCodeAt(from) === 45 ? -value : value;
}

const powersOfTen = [1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15];

/** The number that ends the text: a decimal (sign, digits, point, digits) or else an integer; one pass back. */
function trailingNumber(text: string): number | undefined {
    let end = text.length;
    while (end > 0 && isSpace(text.charCodeAt(end - 1))) end--;
    let i = end;
    while (i > 0 && isDigit(text.charCodeAt(i - 1))) i--;
    if (i === end) return undefined;
    let start = i;
    if (i > 0 && text.charCodeAt(i - 1) === 46) {
        let j = i - 1;
        while (j > 0 && isDigit(text.charCodeAt(j - 1))) j--;
        if (j < i - 1) start = j;
    }
    if (start > 0 && isSign(text.charCodeAt(start - 1))) start--;
    return Number(text.slice(start, end));
}

/**
 * Reads numbers as devices write them: the leading decimal number (after white space), else the number that
 * ends the text; none when the text holds neither. Linear in the length of the text.
 */
function readableNumber(text: string): number | undefined {
    let i = 0;
    while (i < text.length && isSpace(text.charCodeAt(i))) i++;
    return leadingNumber(text, i) ?? trailingNumber(text);
}

/** A readable number, else 0. */
export function lenientNumber(text: string): number {
    return readableNumber(text) ?? 0;
}

/** Characters a leading number can begin with: digits, signs, ".", and "I" of Infinity. */
const beginsNumber = (code: number) => isDigit(code) || isSign(code) || code === 46 || code === 73;

/**
 * `readableNumber` of the trimmed text of `text[from..to)`, where `text[to]` ends any number (markup, a
 * quote): a leading number is read in place, without a copy of the text.
 */
export function readableNumberIn(text: string, from: number, to: number): number | undefined {
    if (from < to && beginsNumber(text.charCodeAt(from))) {
        const value = leadingNumber(text, from);
        if (value !== undefined) return value;
    }
    return readableNumber(text.slice(from, to).trim());
}

const inRange = (value: number | undefined, limit: number) =>
    value !== undefined && value >= -limit && value <= limit ? value : undefined;

/** The position of a latitude and a longitude as read; none when either is missing or out of range. */
export function positionOf(lat: number | undefined, lon: number | undefined): Coordinates | undefined {
    const latitude = inRange(lat, 90);
    const longitude = inRange(lon, 180);
    return latitude !== undefined && longitude !== undefined ? { lat: latitude, lon: longitude } : undefined;
}

/** The position that the texts of lat and lon name; none when either is missing, unreadable or out of range. */
export function readPosition(latitude: string | undefined, longitude: string | undefined): Coordinates | undefined {
    if (latitude === undefined || longitude === undefined) return undefined;
    return positionOf(readableNumber(latitude), readableNumber(longitude));
}

/**
 * Heights outside this range are no terrain on Earth (the deepest sea floor lies near -11,000 m, the highest
 * summit near 8,850 m): such a reading is a device fault and would make gains of thousands of kilometres.
 */
export const ELEVATION_RANGE = { lowest: -12_000, highest: 12_000 } as const;

/** An elevation in metres as read; none when unreadable or beyond any real terrain. */
export function elevationOf(value: number | undefined): number | undefined {
    return value !== undefined && value >= ELEVATION_RANGE.lowest && value <= ELEVATION_RANGE.highest
        ? value
        : undefined;
}

/** An elevation in metres; none when unreadable or beyond any real terrain. */
export function readElevation(text: string): number | undefined {
    return elevationOf(readableNumber(text));
}

const hexColor = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i;

/**
 * The hexadecimal digits of a colour written "rgb" or "rrggbb", with or without "#" and spaces around it, as
 * they are written; none for any other value. Colours from files reach styles, so nothing else may pass.
 */
export function colorDigits(value: unknown): string | undefined {
    return typeof value === 'string' ? hexColor.exec(value.trim())?.[1] : undefined;
}

/**
 * A line colour as the model holds it: six hexadecimal digits without "#" (#rgb is widened to rrggbb). Any
 * other text is dropped, so a file can never put its own text into a style value.
 */
export function readColor(text: string): string | undefined {
    const digits = colorDigits(text);
    if (digits === undefined || digits.length === 6) return digits;
    return [...digits].map((digit) => digit + digit).join('');
}

const isoTime =
    /^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(?:([Zz])|([+-])(\d{2}):?(\d{2})?)?$/;

const code = (text: string, at: number) => text.charCodeAt(at) - 48;
const twoDigits = (text: string, at: number) => code(text, at) * 10 + code(text, at + 1);
const daysBefore = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
const isLeap = (year: number) => year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);

/** The digits of text[from..to) are all decimal digits (and there is at least one). */
function allDigits(text: string, from: number, to: number): boolean {
    if (from >= to) return false;
    for (let i = from; i < to; i++) if (!isDigit(text.charCodeAt(i))) return false;
    return true;
}

/** The day of the last usual time read (YYYYMMDD) and its first instant: a track's times mostly share their day. */
let readDay = { date: -1, start: 0 };

/**
 * The instant (ms) that `text[from..to)` names in the form devices write, "YYYY-MM-DDTHH:MM:SS" with an optional
 * fraction and "Z", read on character codes; NaN for any other form or any value the general reading
 * treats specially (hour 24, a leap second, years before 100), which `readTime` then reads.
 */
export function usualInstant(text: string, from: number, to: number): number {
    const last = to - 1;
    const o = from;
    if (to - o < 20 || (text.charCodeAt(last) !== 90 && text.charCodeAt(last) !== 122)) return NaN;
    if (text.charCodeAt(o + 4) !== 45 || text.charCodeAt(o + 7) !== 45 || text.charCodeAt(o + 10) !== 84) {
        return NaN;
    }
    if (text.charCodeAt(o + 13) !== 58 || text.charCodeAt(o + 16) !== 58) return NaN;
    if (!allDigits(text, o, o + 4) || !allDigits(text, o + 5, o + 7) || !allDigits(text, o + 8, o + 10)) {
        return NaN;
    }
    if (!allDigits(text, o + 11, o + 13) || !allDigits(text, o + 14, o + 16) || !allDigits(text, o + 17, o + 19)) {
        return NaN;
    }
    let milliseconds = 0;
    if (last > o + 19) {
        if (text.charCodeAt(o + 19) !== 46 || !allDigits(text, o + 20, last)) return NaN;
        for (let i = o + 20; i < o + 23; i++) milliseconds = milliseconds * 10 + (i < last ? code(text, i) : 0);
    }
    const year = twoDigits(text, o) * 100 + twoDigits(text, o + 2);
    const month = twoDigits(text, o + 5);
    const day = twoDigits(text, o + 8);
    const hours = twoDigits(text, o + 11);
    const minutes = twoDigits(text, o + 14);
    const seconds = twoDigits(text, o + 17);
    if (year < 100 || month < 1 || month > 12 || day < 1 || hours > 23 || minutes > 59 || seconds > 59) {
        return NaN;
    }
    if (day > daysBefore[month - 1] + (month === 2 && isLeap(year) ? 1 : 0)) return NaN;
    const date = (year * 100 + month) * 100 + day;
    if (date !== readDay.date) readDay = { date, start: Date.UTC(year, month - 1, day) };
    // Whole milliseconds below 2^53: the sum is exact, the instant Date.UTC gives for the whole time.
    return readDay.start + ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
}

/**
 * The instant an ISO 8601 date-time names; none when the text names none. GPX times are UTC, so a time
 * without a zone designator is read as UTC. Fractions finer than a millisecond are cut off.
 */
export function readTime(text: string): Date | undefined {
    const usual = usualInstant(text, 0, text.length);
    if (!Number.isNaN(usual)) return new Date(usual);
    const match = isoTime.exec(text.trim());
    if (!match) return undefined;
    const [year, month, day, hours = 0, minutes = 0, seconds = 0] = match.slice(1, 7).map((part) => Number(part ?? 0));
    const milliseconds = Number((match[7] ?? '').slice(0, 3).padEnd(3, '0'));
    const offsetHours = Number(match[10] ?? 0);
    const offsetMinutes = Number(match[11] ?? 0);
    if (month < 1 || month > 12 || day < 1 || hours > 24 || minutes > 59 || seconds > 60) return undefined;
    if (offsetHours > 23 || offsetMinutes > 59) return undefined;
    const time = new Date(0);
    time.setUTCFullYear(year, month - 1, day);
    if (time.getUTCDate() !== day) return undefined;
    time.setUTCHours(hours, minutes, seconds, milliseconds);
    const offset = (match[9] === '-' ? -1 : 1) * (offsetHours * 60 + offsetMinutes);
    time.setTime(time.getTime() - offset * 60_000);
    return Number.isNaN(time.getTime()) ? undefined : time;
}

/**
 * The decimal text of a number written with at most 15 significant digits, as `String` writes it; undefined
 * for any other. A position or an elevation is such a number, and finding its digits this way is several
 * times faster than the general shortest-digits search: the fewest fraction digits d whose integer
 * m = round(|value| · 10^d) gives back the value as m / 10^d. Both are exact doubles, so that quotient is
 * the double the text reads as, and two decimals of up to 15 digits never read as the same double.
 */
function fewDigitsText(value: number): string | undefined {
    const size = Math.abs(value);
    // Below 1e-6 `String` writes an exponent.
    if (!(size >= 1e-6 && size < 1e15)) return undefined;
    for (let fraction = 0; fraction < powersOfTen.length; fraction++) {
        const scale = powersOfTen[fraction];
        const digits = Math.round(size * scale);
        if (digits >= 1e15) return undefined;
        if (digits / scale !== size) continue;
        let text = String(digits);
        if (fraction > 0) {
            if (text.length <= fraction) text = '0'.repeat(fraction + 1 - text.length) + text;
            text = `${text.slice(0, text.length - fraction)}.${text.slice(text.length - fraction)}`;
        }
        return value < 0 ? `-${text}` : text;
    }
    return undefined;
}

/** The shortest text that reads back as the same number, always in plain decimal notation. */
export function decimalText(value: number): string {
    const fewDigits = fewDigitsText(value);
    if (fewDigits !== undefined) return fewDigits;
    const text = String(value);
    const exponentAt = text.indexOf('e');
    if (exponentAt < 0) return text;
    const negative = text.startsWith('-');
    const mantissa = text.slice(negative ? 1 : 0, exponentAt);
    const exponent = Number(text.slice(exponentAt + 1));
    const point = mantissa.indexOf('.');
    const digits = mantissa.replace('.', '');
    const pointAt = (point < 0 ? mantissa.length : point) + exponent;
    let plain: string;
    if (pointAt <= 0) plain = `0.${'0'.repeat(-pointAt)}${digits}`;
    else if (pointAt >= digits.length) plain = digits + '0'.repeat(pointAt - digits.length);
    else plain = `${digits.slice(0, pointAt)}.${digits.slice(pointAt)}`;
    return negative ? `-${plain}` : plain;
}

const DAY = 86_400_000;
/** 10000-01-01T00:00:00Z: from then on the year takes more than four digits. */
const YEAR_10000 = 253_402_300_800_000;
const padded = (length: number, count: number) =>
    Array.from({ length: count }, (_, n) => String(n).padStart(length, '0'));
const twoDigitTexts = padded(2, 60);
const threeDigitTexts = padded(3, 1000);
/** The date part of the last time written: a track's times mostly share their day. */
let written = { day: NaN, date: '' };

/** UTC with three fraction digits, e.g. 2024-05-01T10:00:00.000Z. */
export function timeText(time: Date): string {
    const instant = time.getTime();
    if (!(instant >= 0 && instant < YEAR_10000)) return time.toISOString();
    const day = Math.floor(instant / DAY);
    if (day !== written.day) written = { day, date: time.toISOString().slice(0, 11) };
    const milliseconds = instant - day * DAY;
    const seconds = Math.floor(milliseconds / 1000);
    const hours = Math.floor(seconds / 3600);
    const minutes = Math.floor(seconds / 60) % 60;
    return `${written.date}${twoDigitTexts[hours]}:${twoDigitTexts[minutes]}:${twoDigitTexts[seconds % 60]}.${threeDigitTexts[milliseconds % 1000]}Z`;
}
