import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { languageCodes, localizedPaths, singlePaths } from '../../settings/pages.js';

const output = (name: string) => (file: string) => fileURLToPath(new URL(`../../${name}${file}`, import.meta.url));
const site = output('build');
const desktop = output('build-desktop');

/** The files of one page: its HTML and its page data. */
function pageFiles(path: string): [string, string] {
    if (path === '/') return ['/index.html', '/__data.json'];
    return [`${path}.html`, `${path}/__data.json`];
}

const pages = [
    ...singlePaths,
    ...languageCodes.flatMap((code) =>
        localizedPaths.map((path) => (code === 'en' ? path : path === '/' ? `/${code}` : `/${code}${path}`)),
    ),
];

describe('written pages', () => {
    it.each(pages)('%s has its page and page data in both outputs', (path) => {
        for (const file of pageFiles(path)) {
            expect(existsSync(site(file)), `site ${file}`).toBe(true);
            expect(existsSync(desktop(file)), `desktop ${file}`).toBe(true);
        }
    });

    it('carries the catalogue of the page language in the page data of site pages only', () => {
        const data = (file: string) => readFileSync(site(file), 'utf8');
        expect(data('/ca/help/__data.json')).toContain('"dictionary"');
        expect(data('/ca/app/__data.json')).not.toContain('"dictionary"');
        expect(data('/embed/__data.json')).not.toContain('"dictionary"');
    });

    it('has a fallback page and the settings module in the desktop copy', () => {
        expect(existsSync(desktop('/fallback.html'))).toBe(true);
        expect(existsSync(site('/fallback.html'))).toBe(false);
        const env = readFileSync(desktop('/_app/env.js'), 'utf8');
        expect(env).toMatch(/^export const env = \{"PUBLIC_/);
    });
});
