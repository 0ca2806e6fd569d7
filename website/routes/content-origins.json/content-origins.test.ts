import { describe, expect, it } from 'vitest';
import { basemapStyles, overlayStyles, terrainSources } from '../../catalogue';
import { GET } from './+server';

/** Every web address in a catalogue entry, whatever key holds it (credit lines are links, not requests). */
function addressesIn(value: unknown): string[] {
    if (typeof value === 'string') return /^https?:\/\//i.test(value) ? [value] : [];
    if (Array.isArray(value)) return value.flatMap(addressesIn);
    if (value && typeof value === 'object')
        return Object.entries(value).flatMap(([key, inner]) => (key === 'attribution' ? [] : addressesIn(inner)));
    return [];
}

/** An address the map builds from a template: every placeholder filled as the renderer fills it. */
const built = (template: string) =>
    template
        .replace('{bbox-epsg-3857}', '-20037508.34,0,0,20037508.34')
        .replace('{fontstack}', 'Noto Sans Regular')
        .replace('{range}', '0-255')
        .replace('{z}', '3')
        .replace('{x}', '4')
        .replace('{y}', '2');

/** Whether a list of exact origins, as host sources of a content policy, admits an address. */
function admits(sources: string[], address: string): boolean {
    const url = new URL(address);
    return sources.some((source) => {
        const allowed = new URL(source);
        return allowed.protocol === url.protocol && allowed.host === url.host;
    });
}

const listed = async (): Promise<string[]> => (await GET().json()) as string[];

const catalogue = [
    ...Object.entries(basemapStyles),
    ...Object.entries(overlayStyles),
    ...Object.entries(terrainSources),
].flatMap(([id, definition]) => addressesIn(definition).map((address) => [id, built(address)] as const));

describe("the desktop window's outside origins", () => {
    it('name a server for every layer that asks one', () => {
        const asking = new Set(catalogue.map(([id]) => id));
        // Only the slope overlay draws its own tiles; the French vector styles' resources are theirs too.
        expect(Object.keys({ ...basemapStyles, ...overlayStyles }).filter((id) => !asking.has(id))).toEqual([
            'slopeAngle',
        ]);
    });

    it.each(catalogue)('admit %s at %s', async (_, address) => {
        expect(admits(await listed(), address)).toBe(true);
    });

    it('admit each mirror of the mirrored layers', async () => {
        const sources = await listed();
        for (const host of ['tile.openstreetmap.org', 'tile.opentopomap.org', 'tile-cyclosm.openstreetmap.fr'])
            for (const mirror of ['a', 'b', 'c']) expect(sources).toContain(`https://${mirror}.${host}`);
    });

    it("are the catalogue's and the services' servers only: no credit links, no wildcards, each once", async () => {
        const sources = await listed();
        expect(sources).not.toContain('https://www.openstreetmap.org');
        expect(sources).not.toContain('https://www.esri.com');
        expect(sources.filter((source) => !/^https?:\/\/[a-z0-9.-]+(:\d+)?$/.test(source))).toEqual([]);
        expect(new Set(sources).size).toBe(sources.length);
        const catalogueOrigins = new Set(catalogue.map(([, address]) => new URL(address).origin));
        const services = sources.filter((source) => !catalogueOrigins.has(source));
        expect(services).toEqual(
            expect.arrayContaining([
                'https://brouter.de',
                'https://api.open-meteo.com',
                'https://nominatim.openstreetmap.org',
            ]),
        );
    });
});
