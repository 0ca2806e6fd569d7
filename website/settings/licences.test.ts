import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { licenceNotice, packageFolderOf } from './licences.js';

const modules = fileURLToPath(new URL('../../node_modules/', import.meta.url));

describe('packageFolderOf', () => {
    it.each([
        [`${modules}maplibre-gl/dist/maplibre-gl.js`, `${modules}maplibre-gl`],
        [`${modules}@lucide/svelte/dist/icons/x.svelte?svelte&type=style`, `${modules}@lucide/svelte`],
        [`\0${modules}a/node_modules/@scope/b/index.js`, `${modules}a/node_modules/@scope/b`],
        ['/work/website/map/map.ts', undefined],
        [`${modules}@scope`, undefined],
    ])('%s comes from %s', (file, folder) => {
        expect(packageFolderOf(file)).toBe(folder);
    });
});

describe('licenceNotice', () => {
    const notice = licenceNotice([
        `${modules}maplibre-gl/dist/maplibre-gl.js`,
        `${modules}maplibre-gl/dist/maplibre-gl.css`,
        `${modules}@mapbox/sphericalmercator/dist/sphericalmercator.js`,
        `${modules}@lucide/svelte/dist/icons/x.svelte`,
        '/work/website/map/map.ts',
    ]);
    const sections = notice.split(/\n-{72}\n/).slice(1);

    it('names each bundled package once, sorted, with its version and licence', () => {
        const heads = sections.map((section) => section.trim().split('\n\n').slice(0, 2));
        const version = (name: string) =>
            (JSON.parse(readFileSync(`${modules}${name}/package.json`, 'utf8')) as { version: string }).version;
        expect(heads).toEqual([
            [`@lucide/svelte ${version('@lucide/svelte')}`, 'Licence: ISC'],
            [`@mapbox/sphericalmercator ${version('@mapbox/sphericalmercator')}`, 'Licence: BSD'],
            [`maplibre-gl ${version('maplibre-gl')}`, 'Licence: BSD-3-Clause'],
        ]);
    });

    it('carries the text of each licence file', () => {
        const text = readFileSync(`${modules}maplibre-gl/LICENSE.txt`, 'utf8').trim();
        expect(sections[2]).toContain(text);
        expect(sections[1]).toContain(readFileSync(`${modules}@mapbox/sphericalmercator/LICENSE.md`, 'utf8').trim());
    });
});
