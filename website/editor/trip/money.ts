// Amounts of the trip budget: how they are shown, typed and summed.

/** An amount in euros in the browser's locale; an en dash when there is none. */
export function formatMoney(amount: number | null | undefined, locale?: string): string {
    if (amount === null || amount === undefined) return '–';
    return new Intl.NumberFormat(locale, { style: 'currency', currency: 'EUR' }).format(amount);
}

/** A stored amount as a number; missing or non-numeric amounts count as 0. */
export function amountOf(value: unknown): number {
    const number = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
    return typeof number === 'number' && Number.isFinite(number) ? number : 0;
}

export type TypedAmount = { ok: true; value: number | null } | { ok: false };

// Plain decimals only, so "1.234,56" (a thousands mark) is refused rather than read as something else.
const DECIMAL = /^-?(\d+\.?\d*|\.\d+)$/;

/** A typed amount: empty is no amount; the first "," counts as the decimal point; anything else is refused. */
export function parseAmount(text: string): TypedAmount {
    const trimmed = text.trim();
    if (trimmed === '') return { ok: true, value: null };
    const decimal = trimmed.replace(',', '.');
    return DECIMAL.test(decimal) ? { ok: true, value: Number(decimal) } : { ok: false };
}
