import { buildGPX, configureGPX, GPXFile, gpxSettings } from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';

const build = vi.hoisted(() => ({ PUBLIC_SITE_NAME: '', PUBLIC_SITE_URL: '' }));
vi.mock('./build', () => build);

const { applyBuildSettings } = await import('./apply');
const before = { ...gpxSettings() };
afterEach(() => configureGPX(before));

/** Addresses in the text other than the namespaces and schemas every GPX file names. */
const siteAddresses = (text: string) =>
    [...text.matchAll(/https?:\/\/[^\s"<]+/g)]
        .map((match) => match[0])
        .filter((address) => !/^http:\/\/www8?\.(topografix|garmin|w3)\.(com|org)\//.test(address));

describe('applyBuildSettings', () => {
    it('writes no address into exported files when the build names no site', () => {
        Object.assign(build, { PUBLIC_SITE_NAME: '', PUBLIC_SITE_URL: '' });
        applyBuildSettings();
        const text = buildGPX(new GPXFile(new GPXFile().toGPXFileType()));
        expect(siteAddresses(text)).toEqual([]);
        expect(text).toContain(`creator="${gpxSettings().siteName}"`);
    });

    it("writes the build's own site as creator and author link", () => {
        Object.assign(build, { PUBLIC_SITE_NAME: 'Rides', PUBLIC_SITE_URL: 'https://rides.example' });
        applyBuildSettings();
        const text = buildGPX(new GPXFile(new GPXFile().toGPXFileType()));
        expect(siteAddresses(text)).toEqual(['https://rides.example', 'https://rides.example']);
        expect(text).toContain('<name>Rides</name>');
    });
});
