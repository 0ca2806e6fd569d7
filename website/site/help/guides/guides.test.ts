import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { render } from 'svelte/server';
import type { Component } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import { guideIds, guideLanguages, guideTitles, isGuideId } from '../guide-tree';

// The embed configurator in the integration guide reaches the map, which reads SvelteKit's page state.
vi.mock('$app/state', () => ({ page: { url: new URL('https://site.test/help/integration'), params: {} } }));

const modules = import.meta.glob<{ default: Component; metadata: { title: string } }>('./*/**/*.svelte', {
    eager: true,
});

const cases = guideLanguages.flatMap((lang) => guideIds.map((id) => ({ lang, id, path: `./${lang}/${id}.svelte` })));

function source(path: string): string {
    return readFileSync(resolve(__dirname, path), 'utf8');
}

/** The title literal of the module's metadata, read from the source as the loader sees it. */
function sourceTitle(text: string): string | undefined {
    const match =
        /<script module>\s*export const metadata = \{ title: (['"])((?:\\.|(?!\1).)*)\1 \};\s*<\/script>/.exec(text);
    return match?.[2].replace(/\\(.)/g, '$1');
}

function hrefs(text: string): string[] {
    return [...text.matchAll(/href=(["'])(.*?)\1/g)].map((match) => match[2]);
}

/** The guide a relative address leads to from the page of `id`, or what it resolved to when it leaves the help. */
function target(id: string, href: string): string {
    const page = new URL(`https://site.test/ca/help/${id}`);
    const path = new URL(href, page).pathname;
    return path.startsWith('/ca/help/') ? path.slice('/ca/help/'.length) : path;
}

describe('guides', () => {
    it.each(cases)('$lang/$id exists with its title first', ({ lang, id, path }) => {
        const text = source(path);
        expect(text.startsWith('<script module>')).toBe(true);
        expect(sourceTitle(text)).toBe(guideTitles[lang][id]);
        expect(modules[path]?.metadata.title).toBe(guideTitles[lang][id]);
    });

    it.each(cases)('$lang/$id links only to guides of the tree or outside addresses', ({ id, path }) => {
        for (const href of hrefs(source(path))) {
            if (/^(https:|mailto:)/.test(href)) continue;
            expect(href, `${href} in ${path}`).toMatch(/^\.\.?\//);
            expect(isGuideId(target(id, href)), `${href} in ${path}`).toBe(true);
        }
    });

    it.each(cases)('$lang/$id renders', ({ path }) => {
        const { body } = render(modules[path].default);
        expect(body).toContain('<p');
    });

    it('resolves relative addresses the way the pages do', () => {
        expect(target('menu', './menu/file')).toBe('menu/file');
        expect(target('menu/file', './edit')).toBe('menu/edit');
        expect(target('menu/file', '../toolbar/routing')).toBe('toolbar/routing');
        expect(target('menu/file', '../gpx')).toBe('gpx');
        expect(target('menu', './menus')).toBe('menus');
        expect(isGuideId(target('menu/file', './file/edit'))).toBe(false);
    });
});
