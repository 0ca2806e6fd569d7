// File names for exported documents. Names come from file content, so they are made safe to use as a
// file name on every platform and as a ZIP entry that unpacks inside its folder.

// A lone half of a surrogate pair is no character: the host's text conversion refuses it.
const UNSAFE =
    // eslint-disable-next-line no-control-regex -- control characters are what it removes
    /[\u0000-\u001f\u007f<>:"/\\|?*]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
const RESERVED = /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³])(\..*)?$/i;
const MAX_NAME_LENGTH = 200;
const FALLBACK_NAME = 'file';

// Made when a name first needs cutting: building one loads the text-break rules, tens of milliseconds at
// the editor's start in Chromium.
let graphemes: Intl.Segmenter | undefined;

/** The longest run of whole characters (grapheme clusters: an emoji with its modifiers) within `max` UTF-16 units. */
function cutToLength(text: string, max: number): string {
    if (text.length <= max) return text;
    graphemes ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' });
    let end = 0;
    for (const { index, segment } of graphemes.segment(text)) {
        if (index + segment.length > max) break;
        end = index + segment.length;
    }
    return text.slice(0, end);
}

/** The name with separators, control and forbidden characters replaced, never empty, never a device name. */
export function safeFileName(name: string): string {
    let safe = name.normalize('NFC').replace(UNSAFE, '_').trim();
    // Windows drops trailing dots and spaces; leading dots hide a file, and dots alone ("..") name a folder.
    safe = safe.replace(/^[. ]+/, '');
    safe = cutToLength(safe, MAX_NAME_LENGTH).replace(/[. \s]+$/, '');
    if (safe === '') return FALLBACK_NAME;
    if (RESERVED.test(safe)) return '_' + safe;
    return safe;
}

/** The GPX file name of a document name. */
export function gpxFileName(name: string | undefined): string {
    return safeFileName(name ?? '') + '.gpx';
}

/**
 * Entry names for a ZIP archive in list order: a taken name gets "-1", "-2", … before ".gpx". Names are
 * compared without case, so no two entries overwrite each other when unpacked on a case-blind disk.
 */
export function zipEntryNames(names: readonly (string | undefined)[]): string[] {
    const taken = new Set<string>();
    return names.map((name) => {
        const base = safeFileName(name ?? '');
        let entry = base + '.gpx';
        for (let n = 1; taken.has(entry.toLowerCase()); n++) entry = `${base}-${n}.gpx`;
        taken.add(entry.toLowerCase());
        return entry;
    });
}
