import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { buildGPX, configureGPX, GPXFile, parseGPX, TrackPoint } from '../src';
import { gpxSettings } from '../src/settings';
import { validateWithSchema } from './fixtures';

const local = (path: string) => readFileSync(new URL(path, import.meta.url), 'utf8');
const writeTemporary = (text: string) => {
    const path = join(mkdtempSync(join(tmpdir(), 'gpx-build-')), 'written.gpx');
    writeFileSync(path, text);
    return path;
};
const onePoint = (extra: string) =>
    parseGPX(`<gpx version="1.1"><trk><trkseg><trkpt lat="1" lon="2">${extra}</trkpt></trkseg></trk></gpx>`);

describe('buildGPX golden texts', () => {
    it('writes a new document as the header alone', () => {
        expect(buildGPX(new GPXFile())).toBe(local('golden/new-file.gpx'));
    });

    it('writes every supported extension in the fixed order', () => {
        expect(buildGPX(parseGPX(local('files/every-extension.gpx')))).toBe(local('golden/every-extension.gpx'));
    });

    it('are valid GPX 1.1', () => {
        const goldens = ['golden/new-file.gpx', 'golden/every-extension.gpx'];
        validateWithSchema(goldens.map((path) => fileURLToPath(new URL(path, import.meta.url))));
    });
});

describe('buildGPX rules', () => {
    it('writes the author once the document has passed through construction from data', () => {
        const rebuilt = new GPXFile(new GPXFile().toGPXFileType());
        expect(buildGPX(rebuilt)).toContain(`<name>${gpxSettings().siteName}</name>`);
    });

    it('names a single unnamed track after the metadata', () => {
        const file = parseGPX(
            '<gpx><metadata><name>Morning ride</name></metadata><trk><name></name><trkseg/></trk></gpx>',
        );
        expect(buildGPX(file)).toContain('<trk>\n    <name>Morning ride</name>\n  </trk>');
    });

    it('leaves out times, or only the free extensions', () => {
        const file = parseGPX(local('files/every-extension.gpx'));
        const withoutTimes = buildGPX(file, ['time']);
        expect(withoutTimes).not.toContain('<time>');
        const withoutTags = buildGPX(file, ['extensions']);
        expect(withoutTags).not.toContain('gpxtpx:Extensions');
        expect(withoutTags).toContain('<gpxtpx:hr>120</gpxtpx:hr>');
    });

    it.each([
        [1e-7, '0.0000001'],
        [-2.5e-9, '-0.0000000025'],
        [1.5e21, '1500000000000000000000'],
        [123.456, '123.456'],
        [0, '0'],
        [46.00000000000001, '46.00000000000001'],
    ])('writes the number %d in plain decimal notation as %s', (value, text) => {
        const file = new GPXFile({ trk: [{ trkseg: [{ trkpt: [{ attributes: { lat: 1, lon: 2 }, ele: value }] }] }] });
        expect(buildGPX(file)).toContain(`<ele>${text}</ele>`);
        // Heights beyond any terrain are read back as unknown.
        const readBack = Math.abs(value) <= 12_000 ? value : undefined;
        expect(parseGPX(buildGPX(file)).trk[0].trkseg[0].trkpt[0].ele).toBe(readBack);
    });

    it('writes a time that is not an instant as the last valid time before it, or not at all', () => {
        const file = onePoint('<time>2024-05-01T10:00:00Z</time>');
        const segment = file.trk[0].trkseg[0];
        segment.trkpt.unshift(new TrackPoint({ attributes: { lat: 0, lon: 0 }, time: new Date(NaN) }));
        segment.trkpt.push(new TrackPoint({ attributes: { lat: 3, lon: 3 }, time: new Date(NaN) }));
        const times = [...buildGPX(file).matchAll(/<time>(.*)<\/time>/g)].map((match) => match[1]);
        expect(times).toEqual(['2024-05-01T10:00:00.000Z', '2024-05-01T10:00:00.000Z']);
    });

    it('escapes markup characters in text and attributes', () => {
        const file = parseGPX('<gpx creator="a &quot;b&quot;"><metadata><name>Tom &amp; Jerry</name></metadata></gpx>');
        const text = buildGPX(file);
        expect(text).toContain('<name>Tom &amp; Jerry</name>');
        expect(text).toContain('creator="a &quot;b&quot;"');
    });

    it('keeps a creator read from the file and names the site otherwise', () => {
        expect(buildGPX(parseGPX('<gpx creator="eTrex"/>'))).toContain('<gpx creator="eTrex" version="1.1"');
        expect(buildGPX(parseGPX('<gpx version="1.0"/>'))).toContain(
            `<gpx version="1.1" creator="${gpxSettings().siteUrl}" xmlns=`,
        );
    });

    it('writes a point without content as one self-closing element with its position', () => {
        expect(buildGPX(onePoint(''))).toContain('<trkpt lat="1" lon="2"/>');
    });
});

describe('buildGPX readings and addresses', () => {
    it('writes readings of 0 back, and statistics still leave them out of averages', () => {
        const file = onePoint(
            '<extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>0</gpxtpx:atemp><gpxtpx:hr>0</gpxtpx:hr>' +
                '<gpxtpx:cad>0</gpxtpx:cad></gpxtpx:TrackPointExtension><power>0</power></extensions>',
        );
        const text = buildGPX(file);
        for (const element of ['gpxtpx:atemp', 'gpxtpx:hr', 'gpxtpx:cad', 'gpxpx:PowerInWatts']) {
            expect(text).toContain(`<${element}>0</${element}>`);
        }
        expect(buildGPX(file, ['cad', 'power'])).not.toMatch(/gpxtpx:cad|PowerInWatts/);
        const point = file.trk[0].trkseg[0].trkpt[0];
        expect([point.getCadence(), point.getHeartRate(), point.getPower(), point.getTemperature()]).toEqual([
            undefined,
            undefined,
            undefined,
            0,
        ]);
    });

    it('writes no address when the build names no site', () => {
        const before = gpxSettings();
        configureGPX({ siteUrl: '', siteName: 'Tramvale' });
        try {
            const rebuilt = new GPXFile(new GPXFile().toGPXFileType());
            const text = buildGPX(rebuilt);
            expect(text).toContain('<gpx creator="Tramvale" version="1.1"');
            expect(text).toContain('<author>\n      <name>Tramvale</name>\n    </author>');
            expect(text).not.toMatch(/https?:\/\/(?!www\.(topografix|garmin|w3)\.|www8\.garmin\.)/);
            validateWithSchema([writeTemporary(text)]);
        } finally {
            configureGPX(before);
        }
    });
});
