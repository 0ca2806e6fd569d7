import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import {
    buildGPX,
    configureGPX,
    GPXFile,
    parseGPX,
    TrackPoint,
    writeGPX,
    writeGPXBytes,
    type ExcludeKey,
} from '../src';
import { gpxSettings } from '../src/settings';
import { timeText } from '../src/xml-values';
import { realGPXDir, validateWithSchema } from './fixtures';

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

    it.each([
        ['time', ['time']],
        ['hr-cad', ['hr', 'cad']],
        ['all', ['time', 'atemp', 'hr', 'cad', 'power', 'extensions']],
    ] as [string, ExcludeKey[]][])('leaves out %s as its golden text shows', (name, exclude) => {
        const file = parseGPX(local('files/every-extension.gpx'));
        expect(buildGPX(file, exclude)).toBe(local(`golden/every-extension-without-${name}.gpx`));
    });

    it('are valid GPX 1.1', () => {
        const goldens = [
            'golden/new-file.gpx',
            'golden/every-extension.gpx',
            ...['time', 'hr-cad', 'all'].map((name) => `golden/every-extension-without-${name}.gpx`),
        ];
        validateWithSchema(goldens.map((path) => fileURLToPath(new URL(path, import.meta.url))));
    });
});

describe('buildGPX from the document itself', () => {
    const exclusions: ExcludeKey[][] = [
        [],
        ['time'],
        ['atemp', 'power'],
        ['hr', 'cad'],
        ['extensions'],
        ['time', 'hr'],
    ];
    const documents = () => [
        ...readdirSync(realGPXDir)
            .filter((name) => name.endsWith('.gpx'))
            .map((name) => parseGPX(readFileSync(join(realGPXDir, name), 'utf8'))),
        parseGPX(local('files/every-extension.gpx')),
        new GPXFile(),
    ];

    it('writes what its plain form writes, with and without exclusions', () => {
        for (const file of documents()) {
            for (const exclude of exclusions) {
                const text = buildGPX(file, exclude);
                expect(text).toBe(writeGPX(file.toGPXFileType(exclude)));
                expect(new TextDecoder().decode(writeGPXBytes(file.toGPXFileType(exclude)))).toBe(text);
            }
        }
    });

    it('writes a text longer than the room reserved for it, characters beyond ASCII included', () => {
        const file = onePoint('');
        const long = 'ž'.repeat(50_000) + 'x'.repeat(150_000);
        file.trk[0].trkseg[0].trkpt[0].setExtension('note', long);
        const text = buildGPX(file);
        expect(text).toContain(`<note>${long}</note>`);
        expect(parseGPX(text).trk[0].trkseg[0].trkpt[0].getExtensions().note).toBe(long);
    });

    it('writes an edited document as its plain form, times that are not instants included', () => {
        const file = parseGPX(local('files/every-extension.gpx'));
        const points = file.trk[0].trkseg[0].trkpt;
        points[0].time = new Date(NaN);
        points[1].setExtension('smoothness', 'bad & <worse>');
        points.push(new TrackPoint({ attributes: { lat: 46.1, lon: Infinity }, ele: NaN, time: undefined }));
        for (const exclude of exclusions) expect(buildGPX(file, exclude)).toBe(writeGPX(file.toGPXFileType(exclude)));
    });
});

describe('timeText', () => {
    it('writes every instant as toISOString does, whatever the instant before it', () => {
        const instants = [
            0,
            1,
            999,
            86_399_999,
            86_400_000,
            Date.UTC(2024, 1, 29, 23, 59, 59, 999),
            Date.UTC(2024, 2, 1),
            -1,
            -86_400_001,
            Date.UTC(1901, 11, 13, 20, 45, 52, 207),
            253_402_300_799_999,
            253_402_300_800_000,
            8.64e15,
            -8.64e15,
        ];
        let seed = 11;
        for (let k = 0; k < 2_000; k++) {
            seed = (seed * 48271) % 2147483647;
            instants.push(Date.UTC(2024, 4, 1) + (seed % 200_000_000), seed * 997);
        }
        for (const instant of instants) expect(timeText(new Date(instant))).toBe(new Date(instant).toISOString());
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
        [0.000001, '0.000001'],
        [-14.3, '-14.3'],
        [0.05, '0.05'],
        [999_999_999_999_999, '999999999999999'],
        [0.1 + 0.2, '0.30000000000000004'],
    ])('writes the number %d in plain decimal notation as %s', (value, text) => {
        const file = new GPXFile({ trk: [{ trkseg: [{ trkpt: [{ attributes: { lat: 1, lon: 2 }, ele: value }] }] }] });
        expect(buildGPX(file)).toContain(`<ele>${text}</ele>`);
        // Heights beyond any terrain are read back as unknown.
        const readBack = Math.abs(value) <= 12_000 ? value : undefined;
        expect(parseGPX(buildGPX(file)).trk[0].trkseg[0].trkpt[0].ele).toBe(readBack);
    });

    it('writes every number of up to 17 digits as its shortest text, as String does', () => {
        // Decimals of each length and scale, and sums and sevenths of them, which take their full 16 or 17 digits.
        const values: number[] = [];
        for (let digits = 1; digits <= 17; digits++) {
            for (let scale = -8; scale <= 8; scale++) {
                const value = (Number('7'.repeat(digits)) / 10 ** digits) * 10 ** scale;
                values.push(value, -value, value + 0.1, value / 7, Number(value.toPrecision(Math.min(digits, 15))));
            }
        }
        const trkpt = values.map((ele) => ({ attributes: { lat: 1, lon: 2 }, ele }));
        const written = [...buildGPX(new GPXFile({ trk: [{ trkseg: [{ trkpt }] }] })).matchAll(/<ele>(.*)<\/ele>/g)];
        expect(written.map((match) => Number(match[1]))).toEqual(values);
        const plain = values
            .map((value, k) => [written[k][1], String(value)])
            .filter(([, text]) => !text.includes('e'));
        expect(plain.filter(([text, expected]) => text !== expected)).toEqual([]);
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
