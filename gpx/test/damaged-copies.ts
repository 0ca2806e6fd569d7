// Damaged copies of real files, as transfers, loggers and hand edits leave them; the same ones on every run.

/** Characters put in place of one of the text's. */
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
    ':',
    ' ',
    '\r',
    'X',
    '\u0000',
    '\ud800',
];

/** Markup and pieces of it put in between two characters. */
const insertions = [
    '<!--',
    '-->',
    '<!-- x -->',
    '<![CDATA[',
    ']]>',
    '<![CDATA[ y ]]>',
    '<?',
    '?>',
    '<?p a="1"?>',
    '<!DOCTYPE gpx [<!ENTITY a "b">]>',
    '<!D',
    '<x>',
    '</x>',
    '<x/>',
    '</TRKPT>',
    '<a:b:c d:e="1">',
    '</ ',
    ' /',
    ' a=b ',
    'xmlns:a="b" ',
    '&amp;',
    '&foo;',
    '\ufeff',
    '\u00a0',
    '\u3000',
];

/**
 * For each text: cut short, a character replaced, a few characters cut out, markup put in, two tags swapped
 * and an end tag upper-cased, at places drawn from a fixed seed. Long texts are first shortened to their
 * first points.
 */
export function damagedCopies(texts: readonly string[]): string[] {
    let seed = 11;
    const random = (below: number) => {
        seed = (seed * 48271) % 2147483647;
        return seed % below;
    };
    const damaged: string[] = [];
    for (const text of texts) {
        const small =
            text.length > 40_000 ? text.slice(0, text.indexOf('<trkpt', 30_000)) + '</trkseg></trk></gpx>' : text;
        for (let k = 0; k < 12; k++) damaged.push(small.slice(0, random(small.length)));
        for (let k = 0; k < 24; k++) {
            const at = random(small.length);
            damaged.push(small.slice(0, at) + replacements[random(replacements.length)] + small.slice(at + 1));
        }
        for (let k = 0; k < 8; k++) {
            const at = random(small.length);
            damaged.push(small.slice(0, at) + small.slice(at + 1 + random(40)));
        }
        for (let k = 0; k < 8; k++) {
            const at = random(small.length);
            damaged.push(small.slice(0, at) + insertions[random(insertions.length)] + small.slice(at));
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
            const end = small.indexOf('</', first.index);
            if (end >= 0)
                damaged.push(small.slice(0, end) + small.slice(end).replace(/<\/\w+/, (tag) => tag.toUpperCase()));
        }
    }
    return damaged;
}
