import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { generateTrack } from '../bench/generated-track';
import { generalReading, readGPX, readGPXWith, saxesReading } from '../src/parse';
import { scanXML } from '../src/xml-scanner';
import { realGPXDir } from './fixtures';
import { outcome } from './outcome';

const realTexts = readdirSync(realGPXDir)
    .filter((name) => name.endsWith('.gpx'))
    .map((name) => [name, readFileSync(join(realGPXDir, name), 'utf8')] as const);

const ignoring = { open() {}, text() {}, close() {}, take: () => -1 };
const scans = (text: string) => scanXML(text, ignoring);

/** The scanner (with and without the track point shortcut) gives what saxes alone gives: value or error. */
function expectSaxesVerdict(text: string, label: string): void {
    const saxes = outcome(() => readGPXWith(text, saxesReading));
    expect(
        outcome(() => readGPX(text)),
        label,
    ).toBe(saxes);
    expect(
        outcome(() => readGPXWith(text, generalReading)),
        label,
    ).toBe(saxes);
}

const head = '<?xml version="1.0" encoding="UTF-8"?>\n';
const gpx = (body: string) => `${head}<gpx version="1.1" creator="t">\n${body}\n</gpx>\n`;
const point = '<trkpt lat="46.1" lon="14.2"><ele>400.5</ele><time>2024-05-01T08:00:00Z</time></trkpt>';
const segment = (points: string) => gpx(`<trk><name>a</name><trkseg>${points}</trkseg></trk>`);

// Documents the scanner reads itself, and documents it leaves to saxes (odd or not well formed).
const documents: [string, 'scanned' | 'left to saxes', string][] = [
    ['a usual track', 'scanned', segment(point + point)],
    ['no declaration', 'scanned', `<gpx><trk><trkseg>${point}</trkseg></trk></gpx>`],
    ['a byte order mark', 'scanned', '\ufeff' + segment(point)],
    ['a standalone declaration', 'scanned', `<?xml version='1.0' standalone="yes" ?><gpx/>`],
    [
        'comments around and inside',
        'scanned',
        segment(`<!---->${point}<!-- - -->`).replace('<gpx', '<!-- a -->\n<gpx') + '<!-- b -->',
    ],
    [
        'CDATA and references',
        'scanned',
        gpx('<metadata><name>a<![CDATA[ <&> ]]>&lt;&#233;&#x1F600;&amp;</name></metadata>'),
    ],
    ['line ends of every kind', 'scanned', gpx('<metadata><name>a\r\nb\rc\nd</name><desc>x&#13;y</desc></metadata>')],
    ['white space in attribute values', 'scanned', gpx('<wpt lat="\t1\r\n" lon="2\n\r3"><name a="x\ty&#10;z"/></wpt>')],
    ['attributes in single quotes and spaced', 'scanned', gpx(`<wpt lat = '1' lon='2' />`)],
    ['"]]" and ">" in text', 'scanned', gpx('<metadata><name>a]] > ]>]</name></metadata>')],
    ['end tags with white space', 'scanned', gpx('<metadata><name>a</name\n></metadata >')],
    ['names of object members', 'scanned', gpx('<metadata><__proto__ constructor="1">x</__proto__></metadata>')],
    ['a root of another kind', 'scanned', `${head}<kml><Document/></kml>`],
    ['a document type', 'left to saxes', `${head}<!DOCTYPE gpx [<!ENTITY a "b">]>\n<gpx>&a;</gpx>`],
    ['an undefined entity', 'left to saxes', gpx('<metadata><name>&foo;</name></metadata>')],
    ['a character reference to no character', 'left to saxes', gpx('<metadata><name>&#0;&#xD800;</name></metadata>')],
    ['an upper-case hexadecimal reference', 'left to saxes', gpx('<metadata><name>&#X41;</name></metadata>')],
    ['a bare ampersand', 'left to saxes', gpx('<metadata><name>Tom & Jerry</name></metadata>')],
    ['a processing instruction', 'left to saxes', gpx('<?style href="a"?>')],
    ['XML 1.1', 'left to saxes', '<?xml version="1.1"?><gpx>\u0085</gpx>'],
    ['a declaration after white space', 'left to saxes', ` ${head}<gpx/>`],
    ['a malformed declaration', 'left to saxes', '<?xml version="1.0" encoding="-"?><gpx/>'],
    ['a name beyond ASCII', 'left to saxes', gpx('<metadata><naïve>x</naïve></metadata>')],
    ['a control character', 'left to saxes', gpx('<metadata><name>a\u0001</name></metadata>')],
    ['a lone surrogate', 'left to saxes', gpx('<metadata><name>a\ud800<b/></name></metadata>')],
    ['a lone low surrogate', 'left to saxes', gpx('<metadata><name>\udc00</name></metadata>')],
    ['"]]>" in text', 'left to saxes', gpx('<metadata><name>a]]>b</name></metadata>')],
    ['"--" in a comment', 'left to saxes', gpx('<!-- a -- b -->')],
    ['a comment ending in "-"', 'left to saxes', gpx('<!-- a --->')],
    ['a mismatched end tag', 'left to saxes', segment('<trkpt lat="1" lon="2"><ele>1</time></trkpt>')],
    ['a duplicate attribute', 'left to saxes', segment('<trkpt lat="1" lat="2" lon="2"/>')],
    ['a duplicate attribute off the shortcut', 'left to saxes', gpx('<wpt lat="1" lon="2" lon="3"/>')],
    ['no space between attributes', 'left to saxes', gpx('<wpt lat="1"lon="2"/>')],
    ['an unquoted attribute', 'left to saxes', gpx('<wpt lat=1 lon="2"/>')],
    ['an attribute without value', 'left to saxes', gpx('<wpt lat lon="2"/>')],
    ['"<" in an attribute value', 'left to saxes', gpx('<wpt lat="<1" lon="2"/>')],
    ['a stray "<"', 'left to saxes', segment('<trkpt lat="1" lon="2"><ele>1<</ele></trkpt>')],
    ['a slash not closing a tag', 'left to saxes', gpx('<wpt lat="1" lon="2" / >')],
    ['"<" and a space', 'left to saxes', gpx('< wpt/>')],
    ['an empty end tag', 'left to saxes', gpx('<wpt></>')],
    ['an unclosed comment', 'left to saxes', gpx('<!-- open')],
    ['an unclosed CDATA section', 'left to saxes', '<gpx><trk><name><![CDATA[x</name></trk></gpx>'],
    ['CDATA before the root', 'left to saxes', '<![CDATA[x]]><gpx/>'],
    ['text before the root', 'left to saxes', 'x<gpx/>'],
    ['text after the root', 'left to saxes', '<gpx/>x'],
    ['a second root', 'left to saxes', '<gpx></gpx><gpx></gpx>'],
    ['a root never closed', 'left to saxes', '<gpx><trk></trk>'],
    ['a file cut short in a point', 'left to saxes', '<gpx><trk><trkseg>\n<trkpt lat="1" lon="2"><extensions><hr>1'],
    ['no root', 'left to saxes', `${head}<!-- only -->`],
    ['an end tag before any start tag', 'left to saxes', '</gpx>'],
];

describe('the XML scanner', () => {
    it.each(documents)('reads %s as saxes does (%s)', (_, expected, text) => {
        expectSaxesVerdict(text, text);
        expect(scans(text) ? 'scanned' : 'left to saxes').toBe(expected);
    });

    it('reads every real file itself, as saxes reads it', () => {
        for (const [name, text] of realTexts) {
            expect(scans(text), name).toBe(true);
            expectSaxesVerdict(text, name);
        }
        const generated = generateTrack(3_000);
        expect(scans(generated)).toBe(true);
        expectSaxesVerdict(generated, 'generated track');
    }, 60_000);

    it('judges damaged real files as saxes does: cut short, a character changed, tags swapped', () => {
        let seed = 11;
        const random = (below: number) => {
            seed = (seed * 48271) % 2147483647;
            return seed % below;
        };
        const replacements = [
            '<',
            '>',
            '&',
            '"',
            "'",
            '/',
            '!',
            '?',
            ';',
            ']',
            '-',
            '=',
            ' ',
            '\r',
            'x',
            '\u0001',
            '\ud800',
        ];
        const damaged: string[] = [];
        for (const [, text] of realTexts) {
            const small =
                text.length > 40_000 ? text.slice(0, text.indexOf('<trkpt', 30_000)) + '</trkseg></trk></gpx>' : text;
            for (let k = 0; k < 12; k++) damaged.push(small.slice(0, random(small.length)));
            for (let k = 0; k < 24; k++) {
                const at = random(small.length);
                const by = replacements[random(replacements.length)];
                damaged.push(small.slice(0, at) + by + small.slice(at + 1));
            }
            const tags = [...small.matchAll(/<\/?[A-Za-z][^\s/>]*/g)];
            for (let k = 0; k < 8 && tags.length > 1; k++) {
                const [first, second] = [tags[random(tags.length)], tags[random(tags.length)]].sort(
                    (a, b) => a.index - b.index,
                );
                if (first.index === second.index) continue;
                damaged.push(
                    small.slice(0, first.index) +
                        second[0] +
                        small.slice(first.index + first[0].length, second.index) +
                        first[0] +
                        small.slice(second.index + second[0].length),
                );
            }
        }
        for (const text of damaged) expectSaxesVerdict(text, text.slice(0, 300));
        // Most of them are damaged beyond reading: the errors, lines and columns are saxes' own.
        const failures = damaged.filter((text) => outcome(() => readGPX(text)).startsWith('GPXSyntaxError'));
        expect(failures.length).toBeGreaterThan(damaged.length / 2);
    }, 60_000);
});
