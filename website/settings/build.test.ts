import { afterEach, describe, expect, it, vi } from 'vitest';
import { readBuildSettings, settingNames } from './env.js';

afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
});

/** The settings module as a build with the given environment would compile it. */
async function buildWith(env: Record<string, string>) {
    vi.stubGlobal('__BUILD_SETTINGS__', readBuildSettings(env));
    return import('./build');
}

describe('readBuildSettings', () => {
    it('has every setting empty when nothing is set', () => {
        const { values, target, platform } = readBuildSettings({});
        expect(Object.keys(values)).toEqual(settingNames);
        expect(Object.values(values).every((v) => v === '')).toBe(true);
        expect([target, platform]).toEqual(['web', 'web']);
    });

    it.each([
        [{ TRAMVALE_TARGET: 'desktop', TRAMVALE_PLATFORM: 'windows' }, 'desktop', 'windows'],
        [{ TRAMVALE_TARGET: 'desktop' }, 'desktop', process.platform === 'win32' ? 'windows' : process.platform],
        [{ TRAMVALE_TARGET: 'anything' }, 'web', 'web'],
    ])('%j builds for %s on %s', (env, target, platform) => {
        expect(readBuildSettings(env)).toMatchObject({ target, platform });
    });
});

describe('settings module', () => {
    it('switches the backend off and serves the public endpoints when nothing is set', async () => {
        const settings = await buildWith({});
        expect(settings.isBackendConfigured).toBe(false);
        expect(settings.PUBLIC_SUPABASE_ANON_KEY).toBe('');
        expect(settings.graphhopperUrl).toBe('');
        expect(settings.PUBLIC_STRAVA_CLIENT_ID).toBe('');
        expect(settings.supportLink).toBe('');
        for (const endpoint of [
            settings.brouterUrl,
            settings.overpassUrl,
            settings.terrainTileJsonUrl,
            settings.avalancheBulletinsUrl,
            settings.avalancheRegionsUrl,
            settings.openMeteoUrl,
        ]) {
            expect(endpoint).toMatch(/^https:\/\//);
        }
        expect(settings.terrainTilesUrl).toMatch(/\/\{z\}\/\{x\}\/\{y\}\.webp$/);
    });

    it('uses the values a build sets', async () => {
        const settings = await buildWith({
            PUBLIC_SUPABASE_ANON_KEY: 'sb_publishable_example',
            PUBLIC_BROUTER_URL: 'http://127.0.0.1:9000/brouter',
            PUBLIC_SITE_URL: 'https://example.test/',
            PUBLIC_OPEN_METEO_URL: 'http://127.0.0.1:9000/open-meteo/',
        });
        expect(settings.openMeteoUrl).toBe('http://127.0.0.1:9000/open-meteo');
        expect(settings.isBackendConfigured).toBe(true);
        expect(settings.brouterUrl).toBe('http://127.0.0.1:9000/brouter');
        expect(settings.PUBLIC_SITE_URL).toBe('https://example.test');
    });

    it.each([
        ['both set', 'ABCDEF1234', '0123456789abcdef0123456789abcdef', true],
        ['no key', 'ABCDEF1234', '', false],
        ['no application id', '', '0123456789abcdef0123456789abcdef', false],
        ['an id that would name another host', 'evil.test/', '0123456789abcdef0123456789abcdef', false],
        ['a lower-case id', 'abcdef1234', '0123456789abcdef0123456789abcdef', false],
        ['a short key', 'ABCDEF1234', '0123456789abcdef', false],
        ['an upper-case key', 'ABCDEF1234', '0123456789ABCDEF0123456789ABCDEF', false],
    ])('help search with %s: on %s', async (_case, appId, apiKey, enabled) => {
        const settings = await buildWith({ PUBLIC_DOCSEARCH_APP_ID: appId, PUBLIC_DOCSEARCH_API_KEY: apiKey });
        expect(settings.docSearchEnabled).toBe(enabled);
        if (enabled) expect([settings.docSearchAppId, settings.docSearchApiKey]).toEqual([appId, apiKey]);
    });

    it('is neither desktop nor native outside a page, and not a browser either', async () => {
        const settings = await buildWith({});
        expect([settings.isBrowser, settings.isDesktop(), settings.isNativePlatform()]).toEqual([false, false, false]);
        expect(settings.authRedirectUrl).toBe('app.tramvale://auth');
    });

    it.each([
        ['the desktop host', { __TRAMVALE__: {} }, true, false],
        ['a plain browser', {}, false, false],
        ['a native mobile run time', { Capacitor: { isNativePlatform: () => true } }, false, true],
        ['a mobile run time in a browser', { Capacitor: { isNativePlatform: () => false } }, false, false],
        ['a broken mobile bridge', { Capacitor: { isNativePlatform: true } }, false, false],
    ])('in %s', async (_case, globals, desktop, native) => {
        vi.stubGlobal('window', globals);
        const settings = await buildWith({});
        expect([settings.isDesktop(), settings.isNativePlatform()]).toEqual([desktop, native]);
    });
});
