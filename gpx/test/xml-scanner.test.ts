import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { generateTrack } from '../bench/generated-track';
import { generalReading, lenientReading, readGPX, readGPXWith } from '../src/parse';
import { scanXML } from '../src/xml-scanner';
import { damagedCopies } from './damaged-copies';
import { realGPXDir } from './fixtures';
import { outcome } from './outcome';

const realTexts = readdirSync(realGPXDir)
    .filter((name) => name.endsWith('.gpx'))
    .map((name) => [name, readFileSync(join(realGPXDir, name), 'utf8')] as const);

const ignoring = { open() {}, text() {}, cdata() {}, close() {}, take: () => -1 };
const scans = (text: string) => scanXML(text, ignoring);

/** The scanner (with and without the track point shortcut) gives what the lenient reader alone gives. */
function expectLenientVerdict(text: string, label: string): void {
    const lenient = outcome(() => readGPXWith(text, lenientReading));
    expect(
        outcome(() => readGPX(text)),
        label,
    ).toBe(lenient);
    expect(
        outcome(() => readGPXWith(text, generalReading)),
        label,
    ).toBe(lenient);
}

const head = '<?xml version="1.0" encoding="UTF-8"?>\n';
const gpx = (body: string) => `${head}<gpx version="1.1" creator="t">\n${body}\n</gpx>\n`;
const point = '<trkpt lat="46.1" lon="14.2"><ele>400.5</ele><time>2024-05-01T08:00:00Z</time></trkpt>';
const segment = (points: string) => gpx(`<trk><name>a</name><trkseg>${points}</trkseg></trk>`);

// Documents the scanner reads itself, and documents it leaves to the lenient reader.
const documents: [string, 'scanned' | 'left', string][] = [
    ['a usual track', 'scanned', segment(point + point)],
    ['no declaration', 'scanned', `<gpx><trk><trkseg>${point}</trkseg></trk></gpx>`],
    ['a byte order mark', 'scanned', '\ufeff' + segment(point)],
    ['a standalone declaration', 'scanned', `<?xml version='1.0' standalone="yes" ?><gpx/>`],
    ['a declaration after white space', 'scanned', ` \n${head}<gpx/>`],
    [
        'comments around and inside',
        'scanned',
        segment(`<!---->${point}<!-- - -->`).replace('<gpx', '<!-- a -->\n<gpx') + '<!-- b -->',
    ],
    [
        'CDATA and references',
        'scanned',
        gpx('<metadata><name> a <![CDATA[ <&> ]]> &lt;&#233;&#x1F600;&amp; </name></metadata>'),
    ],
    ['line ends of every kind', 'scanned', gpx('<metadata><name>a\r\nb\rc\nd</name><desc>x&#13;y</desc></metadata>')],
    ['white space in attribute values', 'scanned', gpx('<wpt lat="\t1\r\n" lon="2\n\r3"><name a="x\ty&#10;z"/></wpt>')],
    ['attributes in single quotes and spaced', 'scanned', gpx(`<wpt lat = '1' lon='2' />`)],
    ['"]]>" and ">" in text', 'scanned', gpx('<metadata><name>a]] > ]>] ]]></name></metadata>')],
    ['end tags with white space', 'scanned', gpx('<metadata><name>a</name\n></metadata >')],
    ['names of object members', 'scanned', gpx('<metadata><__proto__ constructor="1">x</__proto__></metadata>')],
    ['a root of another kind', 'scanned', `${head}<kml><Document/></kml>`],
    ['undefined entities', 'scanned', gpx('<metadata><name>&foo;&constructor;</name></metadata>')],
    ['a character reference to no character', 'scanned', gpx('<metadata><name>&#0;&#xD800;</name></metadata>')],
    ['an upper-case hexadecimal reference', 'scanned', gpx('<metadata><name>&#X41;</name></metadata>')],
    ['a bare ampersand', 'scanned', gpx('<metadata><name>Tom & Jerry</name></metadata>')],
    ['"<" in an attribute value', 'scanned', gpx('<wpt lat="<1" lon="2"/>')],
    ['text before and after the root', 'scanned', 'x<gpx/>x'],
    ['padding after the root', 'scanned', segment(point) + '\u0000'.repeat(64)],
    ['a root never closed', 'scanned', '<gpx><trk></trk>'],
    ['a file cut short in a point', 'scanned', '<gpx><trk><trkseg>\n<trkpt lat="1" lon="2"><extensions><hr>1'],
    ['no root', 'scanned', `${head}<!-- only -->`],
    ['a document type', 'left', `${head}<!DOCTYPE gpx [<!ENTITY a "b">]>\n<gpx>&a;</gpx>`],
    ['a processing instruction', 'left', gpx('<?style href="a"?>')],
    ['XML 1.1', 'left', '<?xml version="1.1"?><gpx>\u0085</gpx>'],
    ['a malformed declaration', 'left', '<?xml version="1.0" encoding="-"?><gpx/>'],
    ['a name beyond ASCII', 'left', gpx('<metadata><naïve>x</naïve></metadata>')],
    ['a control character', 'left', gpx('<metadata><name>a\u0001</name></metadata>')],
    ['a lone surrogate', 'left', gpx('<metadata><name>a\ud800<b/></name></metadata>')],
    ['a lone low surrogate', 'left', gpx('<metadata><name>\udc00</name></metadata>')],
    ['"--" in a comment', 'left', gpx('<!-- a -- b -->')],
    ['a comment ending in "-"', 'left', gpx('<!-- a --->')],
    ['a mismatched end tag', 'left', segment('<trkpt lat="1" lon="2"><ele>1</time></trkpt>')],
    ['an end tag of another case', 'left', gpx('<metadata><name>a</Name></metadata>')],
    ['a duplicate attribute', 'left', segment('<trkpt lat="1" lat="2" lon="2"/>')],
    ['a duplicate attribute off the shortcut', 'left', gpx('<wpt lat="1" lon="2" lon="3"/>')],
    ['no space between attributes', 'left', gpx('<wpt lat="1"lon="2"/>')],
    ['an unquoted attribute', 'left', gpx('<wpt lat=1 lon="2"/>')],
    ['an attribute without value', 'left', gpx('<wpt lat lon="2"/>')],
    ['a stray "<"', 'left', segment('<trkpt lat="1" lon="2"><ele>1<</ele></trkpt>')],
    ['a slash not closing a tag', 'left', gpx('<wpt lat="1" lon="2" / >')],
    ['"<" and a space', 'left', gpx('< wpt/>')],
    ['an empty end tag', 'left', gpx('<wpt></>')],
    ['an unclosed comment', 'left', gpx('<!-- open')],
    ['an unclosed CDATA section', 'left', '<gpx><trk><name><![CDATA[x</name></trk></gpx>'],
    ['CDATA before the root', 'left', '<![CDATA[x]]><gpx/>'],
    ['a second root', 'left', '<gpx></gpx><gpx></gpx>'],
    ['an end tag before any start tag', 'left', '</gpx>'],
    ['elements nested 101 deep', 'left', gpx('<a>'.repeat(100))],
];

describe('the XML scanner', () => {
    it.each(documents)('reads %s as the lenient reader does (%s)', (_, expected, text) => {
        expectLenientVerdict(text, text);
        expect(scans(text) ? 'scanned' : 'left').toBe(expected);
    });

    it('reads every real file itself, as the lenient reader reads it', () => {
        for (const [name, text] of realTexts) {
            expect(scans(text), name).toBe(true);
            expectLenientVerdict(text, name);
        }
        const generated = generateTrack(3_000);
        expect(scans(generated)).toBe(true);
        expectLenientVerdict(generated, 'generated track');
    }, 60_000);

    it('reads damaged real files as the lenient reader does', () => {
        const damaged = damagedCopies(realTexts.map(([, text]) => text));
        for (const text of damaged) expectLenientVerdict(text, text.slice(0, 300));
        // Many of them are left to the lenient reader.
        expect(damaged.filter((text) => !scans(text)).length).toBeGreaterThan(damaged.length / 10);
    }, 120_000);
});
