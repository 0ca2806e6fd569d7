import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { candidateFiles, startStaticServer } from './static-server.js';

const root = mkdtempSync(join(tmpdir(), 'static-server-'));
let server: { url: string; close: () => Promise<void> };

beforeAll(async () => {
    mkdirSync(join(root, 'help/toolbar'), { recursive: true });
    mkdirSync(join(root, 'docs'), { recursive: true });
    writeFileSync(join(root, 'index.html'), 'home');
    writeFileSync(join(root, 'app.html'), 'editor');
    writeFileSync(join(root, 'help/toolbar/routing.html'), 'guide');
    mkdirSync(join(root, 'help/toolbar/routing'));
    writeFileSync(join(root, 'help/toolbar/routing/__data.json'), '{"type":"data"}');
    writeFileSync(join(root, 'docs/index.html'), 'docs');
    writeFileSync(join(root, 'fallback.html'), 'fallback');
    for (const folder of ['legal', 'de/legal']) {
        mkdirSync(join(root, folder, 'privacy'), { recursive: true });
        writeFileSync(join(root, folder, 'privacy.html'), `${folder} privacy`);
        writeFileSync(join(root, folder, 'cookies.html'), `${folder} cookies`);
        writeFileSync(join(root, folder, 'privacy/__data.json'), `${folder} data`);
    }
    server = await startStaticServer({ root });
});

afterAll(async () => {
    await server.close();
    rmSync(root, { recursive: true, force: true });
});

describe('lookup', () => {
    it.each([
        ['', 200, 'home'],
        ['/', 200, 'home'],
        ['/app', 200, 'editor'],
        ['/app.html', 200, 'editor'],
        ['/help/toolbar/routing', 200, 'guide'],
        ['/help/toolbar/routing/__data.json', 200, '{"type":"data"}'],
        ['/docs', 200, 'docs'],
        ['/nowhere', 404, 'fallback'],
        ['/legal/cookies', 200, 'legal cookies'],
        ['/legal/imprint', 200, 'legal privacy'],
        ['/de/legal/imprint', 200, 'de/legal privacy'],
        ['/de/legal/cookies', 200, 'de/legal cookies'],
        ['/de/legal/imprint/__data.json', 200, 'de/legal data'],
        ['/fr/legal/imprint', 404, 'fallback'],
        ['/de/legal', 404, 'fallback'],
        ['/de/legal/a/b', 404, 'fallback'],
        ['/help/de/legal/imprint', 404, 'fallback'],
        ['/%2e%2e/%2e%2e/etc/passwd', 404, 'fallback'],
        ['/%E0%A4%A', 400, 'not found'],
    ])('%j answers %d', async (path, status, body) => {
        const response = await fetch(`${server.url}${path}`);
        expect(response.status).toBe(status);
        expect(await response.text()).toBe(body);
    });

    it('never leaves the root', () => {
        expect(candidateFiles(root, '/../outside')).toBeUndefined();
        expect(candidateFiles(root, '/%2e%2e/outside')).toBeUndefined();
        expect(candidateFiles(root, '/%E0%A4%A')).toBeUndefined();
    });
});
