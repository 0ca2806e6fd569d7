import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { readGPX, readGPXWith, lenientReading } from '../src/parse';
import { damagedCopies } from './damaged-copies';
import { realGPXDir } from './fixtures';
import { ourVerdict, parsersVerdict, type Verdict } from './forgiving-parser';
import { outcome } from './outcome';

const realTexts = readdirSync(realGPXDir)
    .filter((name) => name.endsWith('.gpx'))
    .map((name) => [name, readFileSync(join(realGPXDir, name), 'utf8')] as const);

const head = '<?xml version="1.0" encoding="UTF-8"?>\n';
const gpx = (body: string) => `${head}<gpx version="1.1" creator="t">\n${body}\n</gpx>\n`;
const point = (lat: number) =>
    `<trkpt lat="${lat}" lon="14.2"><ele>400.5</ele><time>2024-05-01T08:00:0${lat % 10}Z</time></trkpt>`;
const track = (points: string) => gpx(`<trk><name>a</name><trkseg>${points}</trkseg></trk>`);
const named = (name: string) => gpx(`<metadata><name>${name}</name><desc>d</desc></metadata>${point(1)}`);
const recording = `${head}<gpx version="1.1" creator="t"><trk><trkseg>\n${point(1)}\n${point(2)}\n`;

/** The parser refuses a text as damaged: ours refuses it too (as no GPX at all when no gpx element began). */
function expectSameVerdict(ours: Verdict, parsers: Verdict, label: string): void {
    if (parsers === 'damaged') expect(['damaged', 'not GPX'], label).toContain(ours);
    else expect(ours, label).toEqual(parsers);
}

// Forms a forgiving parser reads (or refuses), and what our reader must make of them: the same.
const forms: [string, string, 'read' | 'not GPX' | 'damaged'][] = [
    ['white space before the declaration', ` \n\t${track(point(1))}`, 'read'],
    ['a byte order mark and white space', `\ufeff\n${track(point(1))}`, 'read'],
    ['NUL bytes padding the end', track(point(1) + point(2)) + '\u0000'.repeat(300), 'read'],
    ['NUL bytes and other control characters inside', named('a\u0000b\u0001c'), 'read'],
    ['a raw "&" in a name', named('Tom & Jerry'), 'read'],
    ['a raw "&" in a description and an attribute', gpx('<wpt lat="1" lon="2"><desc>a&b &c</desc></wpt>'), 'read'],
    ['unknown and incomplete entities', named('&nbsp;&foo;&lt&#;&#x;&amp;'), 'read'],
    ['an end tag of another case', named('x').replace('</name>', '</NAME>'), 'read'],
    ['an end tag of another name', track(point(1)).replace('</trkseg>', '</segment>'), 'read'],
    ['end tags with spaces, empty and prefixed', gpx('<wpt lat="1" lon="2"><name>a</ name></></wpt>'), 'read'],
    ['the last closing tags missing', recording, 'read'],
    ['a recording stopped in a point', recording + '<trkpt lat="3" lon="4"><ele>5', 'read'],
    ['a recording stopped inside a start tag', recording + '<trkpt lat="3" lo', 'damaged'],
    ['a recording stopped in an attribute value', recording + '<trkpt lat="3', 'damaged'],
    ['a recording stopped inside an end tag', recording + '</trkseg', 'damaged'],
    ['a stray end tag after the root', track(point(1)) + '</gpx></trk>', 'read'],
    ['stray end tags inside', gpx('</x></y>') + gpx('<wpt lat="1" lon="2"/>'), 'read'],
    ['text after the root', track(point(1)) + 'garbage', 'read'],
    ['text before the root', `garbage${track(point(1))}`, 'read'],
    ['another element before the root', `${head}<kml/><gpx><wpt lat="1" lon="2"/></gpx>`, 'read'],
    ['a second root', gpx('<wpt lat="1" lon="2"/>') + gpx('<wpt lat="3" lon="4"/>'), 'read'],
    ['comments everywhere', `<!--a-->${head}<!-- b -->${named('x<!-- c -->y')}<!-- d -->`, 'read'],
    ['a comment with "--" inside', gpx('<!-- a -- b --- c --->') + '<!---->', 'read'],
    ['text split by a comment', named(' a <!-- x --> b '), 'read'],
    ['CDATA untrimmed and text around it', named(' a <![CDATA[ <b> & c ]]> d '), 'read'],
    ['empty CDATA and CDATA after the root', named('<![CDATA[]]>') + '<![CDATA[x]]>', 'read'],
    ['processing instructions anywhere', `<?a b="1"?>${named('x<?pi?>y')}<?z?>`, 'read'],
    ['a processing instruction named with a colon', named('<?a:hr b="1"?>x'), 'read'],
    ['a processing instruction with a quoted "?>"', gpx('<?pi a="?>"?><wpt lat="1" lon="2"/>'), 'read'],
    ['a second declaration', head + gpx('<wpt lat="1" lon="2"/>'), 'read'],
    ['unquoted attributes', gpx('<wpt lat=1 lon=2/><wpt lat="3" lon=4 />'), 'read'],
    ['single-quoted attributes', gpx(`<wpt lat='1' lon = '2'><name a='"'>x</name></wpt>`), 'read'],
    ['attributes without values', gpx('<wpt lat="1" lon="2" hidden><name visible>x</name></wpt>'), 'read'],
    ['attributes not separated by space', gpx('<wpt lat="1"lon="2"/>'), 'read'],
    ['duplicate attributes', gpx('<wpt lat="1" lon="2" lat="3"/>') + track('<trkpt lat="1" lat="5" lon="2"/>'), 'read'],
    ['"<" and ">" in attribute values', gpx('<wpt lat="1" lon="2"><link href="a<b>c"/></wpt>'), 'read'],
    ['tabs and line ends in attribute values', gpx('<wpt lat="1" lon="2"><link href="a\tb\r\nc\rd"/></wpt>'), 'read'],
    ['a "<" in text', named('a < b'), 'read'],
    ['a "<" before a name in text', named('a <b c'), 'read'],
    ['"]]>" and ">" in text', named('a ]]> b > c'), 'read'],
    ['line ends of every kind', named('a\r\nb\rc\nd'), 'read'],
    ['numeric references', named('&#233;&#x1F600;&#60;&#x26;x&#38;y'), 'read'],
    ['elements in odd namespaces', gpx('<a:b:wpt lat="1" lon="2"/><:wpt lat="3" lon="4"/><x:y/>'), 'read'],
    ['prefixed attributes', gpx('<wpt p:lat="1" lon="2" a:b:c="3" d:="4" xmlns="u" xmlns:p="v"/>'), 'read'],
    ['a prefixed root', `${head}<g:gpx xmlns:g="u"><g:wpt lat="1" lon="2"/></g:gpx>`, 'read'],
    ['names beyond ASCII', gpx('<wpt lat="1" lon="2"><naïve>x</naïve><名前 属性="値">y</名前></wpt>'), 'read'],
    ['a name not started by a letter', gpx('<1x>a</1x><-y>b</-y>'), 'read'],
    ['a "<" followed by a space', gpx('< wpt lat="1" lon="2">x</wpt>'), 'read'],
    ['a slash apart from the end of a tag', gpx('<wpt lat="1" lon="2" / ><name/ >x</name>'), 'read'],
    ['markup declarations outside a document type', gpx('<!ELEMENT x><!foo>a'), 'read'],
    ['a document type', `${head}<!DOCTYPE gpx SYSTEM "gpx.dtd">\n${track(point(1))}`, 'read'],
    ['a document type with a subset', `<!DOCTYPE gpx [<!-- ] > --><!ATTLIST a b "]>">]>${track(point(1))}`, 'read'],
    [
        'a document type of every declaration',
        `<!DOCTYPE gpx PUBLIC "-//x" "x.dtd" [<!ENTITY a 'b'><!ELEMENT gpx ANY><!ELEMENT b (c|d)*><!ELEMENT e EMPTY>` +
            `<!ATTLIST gpx v CDATA #IMPLIED><!NOTATION n PUBLIC "p" 's'><!NOTATION m SYSTEM "y">]>${track(point(1))}`,
        'read',
    ],
    ['a document type inside the root', gpx('<!DOCTYPE gpx [<!ENTITY a "b">]>') + named('x'), 'read'],
    ['markup a document type cannot hold', gpx('<!DOCTYPE gpx [<!ENTITY a "b">]x</y>'), 'damaged'],
    ['an external entity', gpx('<!DOCTYPE gpx [<!ENTITY a SYSTEM "b">]>'), 'damaged'],
    ['an element declaration of no content model', gpx('<!DOCTYPE gpx [<!ELEMENT a b>]>'), 'damaged'],
    ['a second document type', gpx('<!DOCTYPE gpx><!DOCTYPE gpx>'), 'damaged'],
    ['an unclosed document type', gpx('<!DOCTYPE gpx [<!ENTITY a "b">'), 'damaged'],
    ['markup that is not a document type', gpx('<!Doc>'), 'damaged'],
    ['a document type never closed before the root', `<!DOCTYPE gpx [${track(point(1))}`, 'not GPX'],
    ['an unclosed comment', gpx('<!-- open'), 'damaged'],
    ['an unclosed CDATA section', named('<![CDATA[x'), 'damaged'],
    ['an unclosed processing instruction', gpx('<?pi x'), 'damaged'],
    ['an unclosed start tag at the end', track(point(1)) + '<', 'damaged'],
    ['elements nested 101 deep', gpx('<a>'.repeat(100)), 'read'],
    ['elements nested 102 deep', gpx('<a>'.repeat(101)), 'damaged'],
    ['no root', `${head}<!-- only -->`, 'not GPX'],
    ['a root of another kind', `${head}<kml><gpx/></kml>`, 'not GPX'],
    ['a root of another case', `${head}<GPX></GPX>`, 'not GPX'],
    ['text that is no XML', 'hello', 'not GPX'],
    ['binary bytes', '\u0089PNG\r\n\u001a\n\u0000<\u0000', 'not GPX'],
];

describe('reading as a forgiving XML parser reads', () => {
    it.each(forms)('%s', (_, text, expected) => {
        const parsers = parsersVerdict(text);
        const ours = ourVerdict(text);
        expect(typeof ours === 'string' ? ours : 'read').toBe(expected);
        expectSameVerdict(ours, parsers, 'scanner');
        expectSameVerdict(ourVerdict(text, true), parsers, 'lenient reader alone');
        // With the track point shortcut the document is the same as without it.
        expect(outcome(() => readGPX(text))).toBe(outcome(() => readGPXWith(text, lenientReading)));
    });

    it('reads the references a document type declares as written: they are never expanded', () => {
        const text = `<!DOCTYPE gpx [<!ENTITY a "bee">]>${named('&a;')}`;
        expect(readGPX(text).metadata?.name).toBe('&a;');
    });

    it('reads every real file as the parser reads it', () => {
        for (const [name, text] of realTexts) {
            expect(ourVerdict(text), name).toEqual(parsersVerdict(text));
            expect(ourVerdict(text, true), name).toEqual(parsersVerdict(text));
        }
    }, 60_000);

    it('reads damaged real files as the parser reads them', () => {
        const damaged = damagedCopies(realTexts.map(([, text]) => text));
        for (const text of damaged) {
            const parsers = parsersVerdict(text);
            expectSameVerdict(ourVerdict(text), parsers, text.slice(0, 300));
            expectSameVerdict(ourVerdict(text, true), parsers, text.slice(0, 300));
        }
        // Most of them are read: only markup that never closes makes a file damaged.
        const refused = damaged.filter((text) => ourVerdict(text) === 'damaged');
        expect(refused.length).toBeLessThan(damaged.length / 2);
        expect(refused.length).toBeGreaterThan(0);
    }, 120_000);
});
