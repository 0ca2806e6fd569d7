import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { generateTrack } from '../bench/generated-track';
import { generalReading, readGPX, readGPXWith } from '../src/parse';
import { TrackPointShortcut } from '../src/track-point-shortcut';
import { readTime } from '../src/xml-values';
import { realGPXDir } from './fixtures';
import { outcome, shape } from './outcome';

const segment = (points: string) =>
    '<?xml version="1.0" encoding="UTF-8"?>\n<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="test">\n' +
    `<trk><trkseg>\n${points}\n</trkseg></trk></gpx>`;
const TPX = 'http://www.garmin.com/xmlschemas/TrackPointExtension/v1';

/** Whether some point of the text was left to the general reading (by the shortcut or by the scanner). */
function givesUp(text: string): boolean {
    const take = vi.spyOn(TrackPointShortcut.prototype, 'take');
    try {
        readGPX(text);
        const taken = take.mock.results.filter((result) => (result.value as number) >= 0).length;
        return taken !== text.split('<trkpt').length - 1;
    } finally {
        take.mockRestore();
    }
}

afterEach(() => vi.restoreAllMocks());

// Points of the usual form are taken; everything else is given up to the general reading.
const points: [string, 'taken' | 'given up', string][] = [
    [
        'position, elevation and time',
        'taken',
        '<trkpt lat="46.1" lon="14.2"><ele>400.5</ele><time>2024-05-01T08:00:00Z</time></trkpt>',
    ],
    ['a self-closing point', 'taken', '<trkpt lat="46.1" lon="14.2"/>'],
    [
        'white space around values',
        'taken',
        '<trkpt lat=" 46.1 " lon="14.2 ">\n <ele> 400.5 </ele>\n <time>\n2024-05-01T08:00:00.123Z </time>\n</trkpt>' +
            '<trkpt lat="1" lon="2"><ele>\u00a0.5e3</ele><extensions><power>\u00a0.5e2</power>' +
            '<TrackPointExtension><hr>\u00a0.1e3</hr></TrackPointExtension></extensions></trkpt>',
    ],
    [
        'sensors under the prefix ns3',
        'given up',
        `<trkpt lat="1" lon="2"><extensions><ns3:TrackPointExtension xmlns:ns3="${TPX}"><ns3:hr>150</ns3:hr><ns3:cad>80</ns3:cad><ns3:atemp>21.5</ns3:atemp></ns3:TrackPointExtension></extensions></trkpt>`,
    ],
    [
        'sensors under a default namespace',
        'given up',
        `<trkpt lat="1" lon="2"><extensions><TrackPointExtension xmlns="${TPX}"><hr>150</hr></TrackPointExtension></extensions></trkpt>`,
    ],
    [
        'sensors under mixed prefixes',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><x:TrackPointExtension xmlns:x="u"><y:hr>150</y:hr><z:cad>1</z:cad></x:TrackPointExtension><p:power>3</p:power></extensions></trkpt>',
    ],
    ['a bare power element', 'taken', '<trkpt lat="1" lon="2"><extensions><power>250</power></extensions></trkpt>'],
    ['an empty bare power element', 'taken', '<trkpt lat="1" lon="2"><extensions><power/></extensions></trkpt>'],
    [
        'the Garmin power extension',
        'taken',
        '<trkpt lat="1" lon="2"><extensions><gpxpx:PowerExtension><gpxpx:PowerInWatts>300</gpxpx:PowerInWatts></gpxpx:PowerExtension></extensions></trkpt>',
    ],
    [
        'power with text beside its child',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><PowerExtension>12<PowerInWatts>300</PowerInWatts></PowerExtension></extensions></trkpt>',
    ],
    ['empty elevation and time', 'taken', '<trkpt lat="1" lon="2"><ele/><time></time></trkpt>'],
    [
        'empty extension blocks',
        'taken',
        '<trkpt lat="1" lon="2"><extensions/></trkpt><trkpt lat="1" lon="2"><extensions><TrackPointExtension/></extensions></trkpt>',
    ],
    [
        'text between elements',
        'given up',
        '<trkpt lat="1" lon="2">x<extensions>y<TrackPointExtension>z<hr>1</hr></TrackPointExtension></extensions></trkpt>',
    ],
    [
        'references and CDATA in values',
        'given up',
        '<trkpt lat="&#52;6" lon="1&#x34;"><ele>1<![CDATA[2]]>3</ele><time>2024-05-01T08:00:00&#90;</time></trkpt>',
    ],
    ['an undefined entity in a value', 'given up', '<trkpt lat="1" lon="2"><ele>&foo;12</ele></trkpt>'],
    [
        'comments and instructions',
        'given up',
        '<trkpt lat="1" lon="2"><!-- c --><ele>4<!-- c -->5</ele><?pi x?></trkpt>',
    ],
    [
        'lenient numbers',
        'taken',
        '<trkpt lat="N45" lon="E6.5x"><ele>412 m</ele><extensions><TrackPointExtension><hr>bpm 140</hr><cad></cad><atemp>-3.5C</atemp></TrackPointExtension></extensions></trkpt>',
    ],
    ['an unreadable latitude', 'taken', '<trkpt lat="abc" lon="2"><ele>1</ele></trkpt>'],
    ['a latitude out of range', 'taken', '<trkpt lat="91.5" lon="2"/>'],
    ['no longitude', 'taken', '<trkpt lat="1"/>'],
    ['an elevation beyond any terrain', 'taken', '<trkpt lat="1" lon="2"><ele>1e308</ele></trkpt>'],
    [
        'a no-break space before the latitude',
        'taken',
        '<trkpt lat="\u00a0.5e3" lon="2"/><trkpt lat="\u00a0-45" lon="2"/>',
    ],
    ['another attribute', 'given up', '<trkpt lat="1" lon="2" id="7"><ele>1</ele></trkpt>'],
    ['prefixed positions', 'given up', '<trkpt a:lat="1" b:lon="2" xmlns:a="urn:a" xmlns:b="urn:b"/>'],
    ['a latitude given twice', 'given up', '<trkpt lat="1" a:lat="3" lon="2" xmlns:a="urn:a"/>'],
    [
        'way tags',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><TrackPointExtension><hr>99</hr><Extensions><surface>gravel</surface><highway>track</highway><surface>x</surface></Extensions></TrackPointExtension></extensions></trkpt>',
    ],
    [
        'unknown point content',
        'given up',
        '<trkpt lat="1" lon="2"><ele>3</ele><sat>7</sat><hdop>1.2</hdop><time>2024-05-01T08:00:00Z</time></trkpt>',
    ],
    [
        'unknown extensions',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><speed>3.5</speed><TrackPointExtension><hr>99</hr><foo a="b">t</foo></TrackPointExtension></extensions></trkpt>',
    ],
    [
        "names that begin as a point's own elements do",
        'given up',
        '<trkpt lat="1" lon="2"><elevation>3</elevation></trkpt><trkpt lat="1" lon="2"><e/><timer>4</timer></trkpt>' +
            '<trkpt lat="1" lon="2"><extension/></trkpt><trkpt lat="1" lon="2"><extensions><hrs>1</hrs></extensions></trkpt>',
    ],
    [
        'a greater-than sign or a carriage return in a value',
        'given up',
        '<trkpt lat="1" lon="2"><ele>1>2</ele></trkpt><trkpt lat="1" lon="2"><ele>12\r\n</ele></trkpt>',
    ],
    [
        'text and white space around the points of a segment',
        'taken',
        'a <trkpt lat="1" lon="2"/> \r\n\t<trkpt lat="3" lon="4"/>b<trkpt lat="5" lon="6"/>\n c <trkpt lat="7" lon="8"/>',
    ],
    [
        'whole and fractional sensor readings',
        'taken',
        '<trkpt lat="1" lon="2"><extensions><TrackPointExtension><hr>145</hr><cad>0</cad></TrackPointExtension></extensions></trkpt>' +
            '<trkpt lat="1" lon="2"><extensions><TrackPointExtension><hr>145.5</hr><cad>-0</cad><atemp>21</atemp></TrackPointExtension></extensions></trkpt>' +
            '<trkpt lat="1" lon="2"><extensions><TrackPointExtension><hr>007</hr><cad>80.</cad><atemp>-0.5</atemp></TrackPointExtension><power>250</power></extensions></trkpt>',
    ],
    ['a repeated elevation', 'given up', '<trkpt lat="1" lon="2"><ele>7</ele><ele>8</ele></trkpt>'],
    [
        'a repeated elevation, the first without text',
        'given up',
        '<trkpt lat="1" lon="2"><ele><x/></ele><ele>8</ele></trkpt>',
    ],
    [
        'repeated sensors and extensions',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><TrackPointExtension><hr>1</hr><hr>2</hr></TrackPointExtension><TrackPointExtension><hr>3</hr></TrackPointExtension></extensions><extensions><power>5</power></extensions></trkpt>',
    ],
    ['an attribute on the elevation', 'given up', '<trkpt lat="1" lon="2"><ele src="dem">12</ele></trkpt>'],
    [
        'an attribute on power',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><power unit="W">250</power></extensions></trkpt>',
    ],
    [
        'an attribute on extensions',
        'given up',
        '<trkpt lat="1" lon="2"><extensions id="1"><power>5</power></extensions></trkpt>',
    ],
    [
        'another element in power',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><PowerExtension><x>1</x></PowerExtension></extensions></trkpt>',
    ],
    [
        'an element inside the elevation',
        'given up',
        '<trkpt lat="1" lon="2"><ele>12<b>x</b></ele></trkpt><trkpt lat="1" lon="2"><ele><b>12</b></ele></trkpt>',
    ],
    [
        'an element inside the heart rate',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><TrackPointExtension><hr><v>1</v></hr></TrackPointExtension></extensions></trkpt>',
    ],
    ['a point inside a point', 'given up', '<trkpt lat="1" lon="2"><trkpt lat="3" lon="4"/></trkpt>'],
    [
        'names of object members',
        'given up',
        '<trkpt lat="1" lon="2"><extensions><constructor/><__proto__>x</__proto__><TrackPointExtension><hr>1</hr><toString>y</toString></TrackPointExtension></extensions></trkpt>',
    ],
];

const times = [
    '2024-05-01T12:00:00+02:00',
    '2024-02-30T10:00:00Z',
    '2024-05-01T24:00:00Z',
    '2016-12-31T23:59:60Z',
    '0099-05-01T10:00:00Z',
    '0100-03-01T00:00:00Z',
    '2024-05-01T10:00:00.1234567z',
    '2024-05-01T10:00:00,5Z',
    '2024-05-01 10:00:00Z',
    '2024-02-29T10:00:00Z',
    '2023-02-29T10:00:00Z',
    '1900-02-29T10:00:00Z',
    '2000-02-29T10:00:00.5Z',
    '2024-04-31T10:00:00Z',
    '2024-12-31T23:59:59.999Z',
    '1969-12-31T23:59:59.9Z',
    // Times of one day in a row, then of the next days: the day read last is kept for the next time.
    '1970-01-01T00:00:00Z',
    '1970-01-01T00:00:00.001Z',
    '2024-05-01T00:00:00Z',
    '2024-05-01T23:59:59.999Z',
    '2024-05-02T00:00:00Z',
    '2025-01-01T00:00:00Z',
    '9999-12-31T23:59:59.999Z',
    '2024-13-01T10:00:00Z',
    '2024-00-10T10:00:00Z',
    '2024-05-00T10:00:00Z',
    '2024-05-01T10:60:00Z',
    '2024-05-01T10:00:00.Z',
    '2024-05-01T1a:00:00Z',
    '2024-05-01T10:00:00ZZ',
    '+2024-05-01T10:00:00Z',
    '2024-05-01T10:00Z',
    // A day read before, then times of that day whose other parts are no usual form.
    '2024-05-01T10:00:00Z',
    '2024-05-01T24:00:00Z',
    '2024-05-01T10:00:60Z',
    '2024-05-01t10:00:00Z',
    '2024-05-01T10:00:00',
    '2024-05-01T10:00:00.Z',
    '2024-05-01T10-00:00Z',
    '2024-05-01T10:00:00.5Z',
    // And a day that is no date after a valid day of the same month.
    '2023-02-28T10:00:00Z',
    '2023-02-29T10:00:00Z',
];

describe('the track point shortcut', () => {
    it.each(points)('reads %s as the general reading does (%s)', (_, expected, point) => {
        const text = segment(point);
        expect(outcome(() => readGPX(text))).toBe(outcome(() => readGPXWith(text, generalReading)));
        expect(givesUp(text) ? 'given up' : 'taken').toBe(expected);
    });

    it('reads times of the usual form as the general form of times does', () => {
        // A leading space is no usual form: the general pattern reads the time after trimming it.
        for (const time of times) expect(readTime(time)?.getTime(), time).toBe(readTime(` ${time}`)?.getTime());
        expect(times.filter((time) => readTime(time) !== undefined).length).toBeGreaterThan(10);
    });

    it('gives a point up in the middle of a long segment and takes the next ones again', () => {
        const usual = (i: number) => `<trkpt lat="${i}" lon="2"><ele>${i}</ele></trkpt>`;
        const unusual = (name: string) => points.find(([named]) => named === name)![2];
        const text = segment(
            [usual(1), usual(2), unusual('unknown point content'), usual(3), unusual('way tags'), usual(4)].join(''),
        );
        expect(shape(readGPX(text))).toBe(shape(readGPXWith(text, generalReading)));
        expect(readGPX(text).trk![0].trkseg![0].trkpt!.map((point) => point.attributes.lat)).toEqual([
            1, 2, 1, 3, 1, 4,
        ]);
    });

    it.each([
        ['a mismatched end tag in a point', segment('<trkpt lat="1" lon="2"><ele>1</time></trkpt>'), 'read'],
        ['a stray < in a value', segment('<trkpt lat="1" lon="2"><ele>1<</ele></trkpt>'), 'read'],
        ['a duplicate attribute', segment('<trkpt lat="1" lat="2" lon="2"/>'), 'read'],
        [
            'a point cut short',
            '<gpx><trk><trkseg>\n<trkpt lat="1" lon="2"><extensions><TrackPointExtension><hr>1',
            'read',
        ],
        [
            'a point cut short in its start tag',
            '<gpx><trk><trkseg>\n<trkpt lat="1" lon="2"><ele>1</ele></trkpt><trkpt lat',
            'damaged',
        ],
    ])('reads %s as the general reading does', (_, text, expected) => {
        const read = outcome(() => readGPX(text));
        expect(read.startsWith('GPXSyntaxError') ? 'damaged' : 'read').toBe(expected);
        expect(read).toBe(outcome(() => readGPXWith(text, generalReading)));
    });

    it('reads every real file and the generated track as the general reading does', () => {
        const texts = readdirSync(realGPXDir)
            .filter((name) => name.endsWith('.gpx'))
            .map((name) => readFileSync(join(realGPXDir, name), 'utf8'));
        for (const text of [...texts, generateTrack(2_000)]) {
            expect(shape(readGPX(text))).toBe(shape(readGPXWith(text, generalReading)));
        }
    }, 60_000);
});
