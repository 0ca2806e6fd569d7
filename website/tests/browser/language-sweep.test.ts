import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { expect, inject, it } from 'vitest';
import { useBrowser } from './bed';
import { openPage } from './browser';

// A text missing from a catalogue shows its dotted key; no language may show one on the editor page.

type Catalogue = { [key: string]: string | Catalogue };
const read = (code: string): Catalogue =>
    JSON.parse(readFileSync(fileURLToPath(new URL(`../../locales/${code}.json`, import.meta.url)), 'utf8'));

function keys(catalogue: Catalogue, prefix = ''): string[] {
    return Object.entries(catalogue).flatMap(([key, value]) =>
        typeof value === 'string' ? [prefix + key] : keys(value, prefix + key + '.'),
    );
}

const dottedKeys = keys(read('en')).filter((key) => key.includes('.'));
const codes = ['ca', 'cs', 'de', 'en', 'es', 'eu', 'fr', 'it', 'nl', 'pt-BR', 'tr', 'uk', 'zh'];
const siteUrl = inject('siteUrl');
const bed = useBrowser();

it.each(codes)('the editor page in %s shows no raw message key', async (code) => {
    const { page, errors } = await openPage(bed.browser, {
        baseURL: siteUrl,
        locale: code,
        storage: { 'tramvale-language': code },
    });
    await page.goto(code === 'en' ? '/app' : `/${code}/app`);
    const title = read(code).metadata as Catalogue;
    await expect.poll(() => page.locator('body').innerText()).toContain(title.app_title as string);
    const text = await page.locator('body').innerText();
    expect(dottedKeys.filter((key) => text.includes(key))).toEqual([]);
    expect(errors).toEqual([]);
    await page.context().close();
});
