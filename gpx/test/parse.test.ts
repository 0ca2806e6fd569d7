import { describe, expect, it } from 'vitest';
import { buildGPX, GPXSyntaxError, lenientNumber, NotGPXError, parseGPX } from '../src';
import { gpxSettings } from '../src/settings';

const gpx = (body: string, head = '') =>
    `<?xml version="1.0" encoding="UTF-8"?>${head}<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="test">${body}</gpx>`;
const track = (points: string) => gpx(`<trk><trkseg>${points}</trkseg></trk>`);
const firstPoint = (text: string) => parseGPX(text).trk[0].trkseg[0].trkpt[0];

describe('lenientNumber', () => {
    it.each([
        [' 45.5 ', 45.5],
        ['6.1abc', 6.1],
        ['N45', 45],
        ['north', 0],
        ['', 0],
        ['-12', -12],
        ['-0', -0],
        ['007', 7],
        ['120.', 120],
        ['+.5', 0.5],
        ['1e3', 1000],
        ['1e', 1],
        ['2.5E-2m', 0.025],
        ['Infinity', Infinity],
        ['-Infinity', -Infinity],
        ['lat -3.25', -3.25],
        ['abc.5', 5],
        ['x12', 12],
        ['-', 0],
        ['.', 0],
    ])('%j reads as %d', (text, value) => {
        expect(lenientNumber(text)).toBe(value);
    });

    it('reads decimals of every length to the same double as Number', () => {
        let seed = 7;
        const random = (below: number) => {
            seed = (seed * 48271) % 2147483647;
            return seed % below;
        };
        for (let k = 0; k < 20_000; k++) {
            const digits = Array.from({ length: 1 + random(20) }, () => random(10)).join('');
            const point = random(digits.length + 1);
            const sign = ['', '-', '+'][random(3)];
            const text = `${sign}${digits.slice(0, point)}.${digits.slice(point)}`.replace(/\.$/, random(2) ? '.' : '');
            expect(lenientNumber(text), text).toBe(Number(text));
        }
    });

    it('reads long hostile texts in linear time', () => {
        const hostile = '1'.repeat(200_000) + 'x' + '.'.repeat(200_000) + '1';
        expect(lenientNumber(hostile)).toBe(Number('1'.repeat(200_000)));
        expect(lenientNumber('-'.repeat(200_000) + 'a')).toBe(0);
        expect(lenientNumber('a' + '9'.repeat(300) + '.')).toBe(0);
    });
});

describe('parseGPX values', () => {
    it('reads lenient coordinates and skips points without readable ones in range', () => {
        const file = parseGPX(
            track(
                '<trkpt lat=" 45.5 " lon="6.1abc"/><trkpt lat="1"/><trkpt lat="Infinity" lon="2"/><trkpt lat="N45" lon="north"/>' +
                    '<trkpt lat="N45" lon="E6"/><trkpt lat="abc" lon="2"/><trkpt lat="91.5" lon="2"/><trkpt lat="-90" lon="-180"/>' +
                    '<trkpt lat="1" lon="180.01"/><trkpt lat="1e308" lon="2"/><trkpt lat="90" lon="180"/>',
            ),
        );
        expect(file.trk[0].trkseg[0].trkpt.map((p) => p.attributes)).toEqual([
            { lat: 45.5, lon: 6.1 },
            { lat: 45, lon: 6 },
            { lat: -90, lon: -180 },
            { lat: 90, lon: 180 },
        ]);
    });

    it('skips waypoints, route points and route shape points without a usable position', () => {
        const file = parseGPX(
            gpx(
                '<wpt lat="91.5" lon="2"/><wpt lat="abc" lon="2"/><wpt lat="1" lon="2"><name>kept</name></wpt>' +
                    '<rte><rtept lat="1" lon="x"/><rtept lat="2" lon="2"><extensions><RoutePointExtension>' +
                    '<rpt lat="2.5" lon="200"/><rpt lat="2.5" lon="2.5"/></RoutePointExtension></extensions></rtept></rte>',
            ),
        );
        expect(file.wpt.map((w) => w.name)).toEqual(['kept']);
        expect(file.trk[0].trkseg[0].trkpt.map((p) => p.attributes)).toEqual([
            { lat: 2, lon: 2 },
            { lat: 2.5, lon: 2.5 },
        ]);
    });

    it.each([
        ['412.5', 412.5],
        [' 412.5 m', 412.5],
        ['-10900', -10900],
        ['12000', 12000],
        ['abc', undefined],
        ['', undefined],
        ['1e308', undefined],
        ['Infinity', undefined],
        ['-12000.5', undefined],
        ['12001', undefined],
    ])('reads the elevation %j as %s', (text, ele) => {
        expect(firstPoint(track(`<trkpt lat="1" lon="2"><ele>${text}</ele></trkpt>`)).ele).toBe(ele);
    });

    it.each([
        ['2024-05-01T10:00:00Z', '2024-05-01T10:00:00.000Z'],
        ['2024-05-01T10:00:00', '2024-05-01T10:00:00.000Z'],
        ['2024-05-01T12:00:00+02:00', '2024-05-01T10:00:00.000Z'],
        ['2024-05-01T07:30:00-0230', '2024-05-01T10:00:00.000Z'],
        ['1901-12-13T20:45:52.2073437Z', '1901-12-13T20:45:52.207Z'],
        ['2024-05-01', '2024-05-01T00:00:00.000Z'],
        ['2024-02-29T23:59:59.999Z', '2024-02-29T23:59:59.999Z'],
        ['2000-02-29T10:00:00.5z', '2000-02-29T10:00:00.500Z'],
        ['2023-02-29T10:00:00Z', undefined],
        ['1900-02-29T10:00:00Z', undefined],
        ['2024-04-31T10:00:00Z', undefined],
        ['2024-05-01T24:00:00Z', '2024-05-02T00:00:00.000Z'],
        ['2016-12-31T23:59:60Z', '2017-01-01T00:00:00.000Z'],
        ['0099-05-01T10:00:00Z', '0099-05-01T10:00:00.000Z'],
        ['1969-12-31T23:59:59.9Z', '1969-12-31T23:59:59.900Z'],
        ['2024-05-01T10:00:00.Z', undefined],
        ['2024-13-01T10:00:00Z', undefined],
        ['yesterday', undefined],
        ['2024-02-30T10:00:00Z', undefined],
        ['', undefined],
    ])('reads the time %j as %s', (text, iso) => {
        expect(firstPoint(track(`<trkpt lat="1" lon="2"><time>${text}</time></trkpt>`)).time?.toISOString()).toBe(iso);
    });

    it('keeps the first of a repeated single-valued element', () => {
        const file = parseGPX(
            gpx('<wpt lat="1" lon="2"><name>first</name><name>second</name><ele>1</ele><ele>2</ele></wpt>'),
        );
        expect([file.wpt[0].name, file.wpt[0].ele]).toEqual(['first', 1]);
        expect(firstPoint(track('<trkpt lat="1" lon="2"><ele>7</ele><ele>8</ele></trkpt>')).ele).toBe(7);
    });

    it('makes lists of the repeatable elements even when they occur once', () => {
        const file = parseGPX(track('<trkpt lat="1" lon="2"/>'));
        expect([file.trk.length, file.trk[0].trkseg.length, file.trk[0].trkseg[0].trkpt.length]).toEqual([1, 1, 1]);
    });

    it('reads extensions under any prefix and writes them with the canonical one', () => {
        const text = gpx(
            '<trk><trkseg><trkpt lat="1" lon="2"><extensions>' +
                '<ns3:TrackPointExtension xmlns:ns3="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">' +
                '<ns3:hr>150</ns3:hr><ns3:cad>80</ns3:cad></ns3:TrackPointExtension><power>250</power>' +
                '</extensions></trkpt></trkseg></trk>',
        );
        const point = firstPoint(text);
        expect(point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:hr']).toBe(150);
        expect(point.extensions?.['gpxpx:PowerExtension']).toEqual({ 'gpxpx:PowerInWatts': 250 });
        const written = buildGPX(parseGPX(text));
        expect(written).toContain('<gpxtpx:hr>150</gpxtpx:hr>');
        expect(written).toContain('<gpxpx:PowerInWatts>250</gpxpx:PowerInWatts>');
        expect(written).not.toContain('ns3');
    });

    it('gives an empty metadata element the program as author, and keeps the file author', () => {
        const { siteName } = gpxSettings();
        expect(parseGPX(gpx('<metadata/>')).metadata.author?.name).toBe(siteName);
        const own = parseGPX(gpx('<metadata><author><name>Ana</name><email id="a" domain="b"/></author></metadata>'));
        expect(own.metadata.author?.name).toBe('Ana');
        expect(buildGPX(own)).toContain('<author>\n      <name>Ana</name>\n    </author>');
    });

    it('keeps attributes of elements without children', () => {
        const file = parseGPX(
            gpx(
                '<rte><rtept lat="1" lon="1"><extensions><gpxx:RoutePointExtension xmlns:gpxx="http://www.garmin.com/xmlschemas/GpxExtensions/v3">' +
                    '<gpxx:rpt lat="1" lon="1"/><gpxx:rpt lat="1.5" lon="1.5"/></gpxx:RoutePointExtension></extensions></rtept>' +
                    '<rtept lat="2" lon="2"/></rte>',
            ),
        );
        expect(file.trk[0].trkseg[0].trkpt.map((p) => p.attributes)).toEqual([
            { lat: 1, lon: 1 },
            { lat: 1.5, lon: 1.5 },
            { lat: 2, lon: 2 },
        ]);
    });

    it('reads an empty track element as a new track', () => {
        expect(parseGPX(gpx('<trk/>')).trk[0].trkseg).toHaveLength(1);
    });
});

describe('parseGPX text and entities', () => {
    it('decodes character references so that text survives a round trip', () => {
        const file = parseGPX(gpx('<metadata><name>caf&#233; &#xE9; &amp; &lt;b&gt; &#x1F600;</name></metadata>'));
        expect(file.metadata.name).toBe('café é & <b> 😀');
        expect(parseGPX(buildGPX(file)).metadata.name).toBe('café é & <b> 😀');
    });

    it('takes CDATA as text as it is', () => {
        expect(parseGPX(gpx('<trk><name><![CDATA[a &amp; <b>]]></name></trk>')).trk[0].name).toBe('a &amp; <b>');
    });

    it('reads a UTF-8 byte order mark', () => {
        expect(parseGPX('\uFEFF' + gpx('<wpt lat="1" lon="2"><name>ž</name></wpt>')).wpt[0].name).toBe('ž');
    });

    it('does not expand entities declared in the document type', () => {
        const laughs =
            '<!DOCTYPE gpx [<!ENTITY lol "lol">' +
            Array.from({ length: 9 }, (_, i) => `<!ENTITY lol${i + 1} "${`&lol${i || ''};`.repeat(10)}">`).join('') +
            ']>';
        const file = parseGPX(gpx('<metadata><name>&lol9;</name></metadata>', laughs));
        expect(file.metadata.name).toBe('&lol9;');
    });

    it('rejects or ignores one big declared entity without building its text', () => {
        const big = `<!DOCTYPE gpx [<!ENTITY big "${'x'.repeat(1_000_000)}">]>`;
        const text = gpx('<metadata><name>&big;&big;&big;</name></metadata>', big);
        let name: string | undefined;
        try {
            name = parseGPX(text).metadata.name;
        } catch {
            return;
        }
        expect(name).toBe('&big;&big;&big;');
    });

    it.each([
        ['no gpx element', '<?xml version="1.0"?><kml></kml>'],
        ['an unclosed comment', gpx('<!-- open')],
        ['an unclosed CDATA section', '<gpx><trk><name><![CDATA[x</name></trk></gpx>'],
        ['an unclosed tag', '<gpx><trk lat="1></gpx>'],
        ['plain text', 'hello'],
        ['a file cut short in a tag', '<gpx><trk><trkseg><trkpt lat="1" lon'],
        ['an unclosed processing instruction', gpx('<?pi')],
    ])('fails on %s', (_, text) => {
        expect(() => parseGPX(text)).toThrow();
    });

    it.each([
        ['a file cut short', '<gpx><trk><trkseg><trkpt lat="1" lon="2"><ele>3</ele></trkpt><trkpt lat="4" lon="5">', 2],
        ['a root never closed', '<gpx><trk><name>a</name><trkseg><trkpt lat="1" lon="2"/></trkseg></trk>', 1],
        ['a mismatched end tag', '<gpx><trk><name>a</NAME><trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx>', 1],
        ['a second root', '<gpx><trk><trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx><gpx></gpx>', 1],
    ])('reads %s with the points it holds', (_, text, points) => {
        expect(parseGPX(text).getNumberOfTrackPoints()).toBe(points);
    });
});

describe('parseGPX errors', () => {
    it.each([
        ['a file cut short', '<?xml version="1.0"?>\n<gpx>\n  <trk>\n    <name>a</na', 4],
        ['an unclosed start tag', '<gpx>\r\n<trk>\r<name a="b>a</name>\n</gpx>', 3],
        ['an unclosed comment', '<gpx>\n\n<!-- open', 3],
        ['an unclosed CDATA section', '<gpx>\n<trk><name><![CDATA[x</name></trk></gpx>', 2],
    ])('reports %s as not well-formed, with its line', (_, text, line) => {
        const error = (() => {
            try {
                parseGPX(text);
            } catch (caught) {
                return caught;
            }
        })();
        expect(error).toBeInstanceOf(GPXSyntaxError);
        expect((error as GPXSyntaxError).line).toBe(line);
        expect((error as GPXSyntaxError).column).toBeGreaterThan(0);
    });

    it.each([
        ['another XML document', '<?xml version="1.0"?><kml><Document/></kml>'],
        ['plain text', 'hello'],
        ['an empty text', '   '],
        ['binary data', '\u0000\u0001PNG\u0002'],
        ['a prefixed root of another kind', '<x:trk xmlns:x="urn:x"/>'],
    ])('reports %s as not GPX', (_, text) => {
        expect(() => parseGPX(text)).toThrow(NotGPXError);
    });
});

describe('parseGPX names', () => {
    it.each(['constructor', 'toString', 'hasOwnProperty', '__proto__', 'valueOf'])(
        'reads an element named %s as an ordinary unknown element',
        (name) => {
            const file = parseGPX(
                gpx(
                    `<metadata><${name}>x</${name}><name>kept</name></metadata>` +
                        `<wpt lat="1" lon="2"><${name}/><name>w</name></wpt>` +
                        `<trk><${name}>y</${name}><trkseg><trkpt lat="1" lon="2"><extensions><${name}/>` +
                        `<TrackPointExtension><hr>99</hr><Extensions><${name}>z</${name}></Extensions></TrackPointExtension>` +
                        `</extensions></trkpt></trkseg></trk>`,
                ),
            );
            expect(file.metadata.name).toBe('kept');
            expect(file.wpt[0].name).toBe('w');
            const point = file.trk[0].trkseg[0].trkpt[0];
            expect(point.getHeartRate()).toBe(99);
            expect(Object.getPrototypeOf({})).toBe(Object.prototype);
            expect(buildGPX(file)).toContain(`<${name}>z</${name}>`);
        },
    );

    it('keeps references to entities that are members of every object as written', () => {
        expect(parseGPX(gpx('<metadata><name>&constructor;&toString;</name></metadata>')).metadata.name).toBe(
            '&constructor;&toString;',
        );
    });

    it('keeps unknown content in plain form', () => {
        const file = parseGPX(gpx('<metadata><bounds minlat="1" maxlat="2"/><keywords>a</keywords></metadata>'));
        expect(file.metadata.bounds).toEqual({ attributes: { minlat: '1', maxlat: '2' } });
        expect(file.metadata.keywords).toBe('a');
    });
});

describe('parseGPX line colours', () => {
    it.each([
        ['FF8800', 'FF8800'],
        ['#00ff00', '00ff00'],
        [' #0a0 ', '00aa00'],
        ['f00', 'ff0000'],
        ['#00ff0080', undefined],
        ['red', undefined],
        ['url(https://example.org/x.png)', undefined],
        ['#00ff00;background:url(//x)', undefined],
        ['', undefined],
    ])('reads the colour %j as %s', (text, color) => {
        const file = parseGPX(
            gpx(`<trk><extensions><line><color>${text}</color><width>3</width></line></extensions><trkseg/></trk>`),
        );
        expect(file.trk[0].extensions?.['gpx_style:line']?.['gpx_style:color']).toBe(color);
        expect(file.trk[0].extensions?.['gpx_style:line']?.['gpx_style:width']).toBe(3);
    });
});
