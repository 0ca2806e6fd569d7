// The file types the backend serves inline, and whether a kept file's bytes really are of the type it
// states: any other file is only ever saved, so what an uploader calls a picture cannot run as a page here.

/** Enough of the head for every signature below, AVIF's brand list included. */
const HEAD_BYTES = 256;

const hasText = (bytes: Uint8Array, at: number, text: string) =>
    at + text.length <= bytes.length && [...text].every((char, k) => bytes[at + k] === char.charCodeAt(0));

/** An ISO media file whose first box, "ftyp", names an AVIF brand as its major or a compatible brand. */
function isAvif(bytes: Uint8Array): boolean {
    if (!hasText(bytes, 4, 'ftyp')) return false;
    const boxSize = ((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]) >>> 0;
    const end = Math.min(boxSize, bytes.length);
    for (let at = 8; at + 4 <= end; at += 4) {
        if (at === 12) continue; // the minor version
        if (hasText(bytes, at, 'avif') || hasText(bytes, at, 'avis')) return true;
    }
    return false;
}

/** The types served inline (PNG, JPEG, GIF, WebP, AVIF, PDF), each with the test of its first bytes. */
const SIGNATURES: Record<string, (bytes: Uint8Array) => boolean> = {
    'image/png': (bytes) => hasText(bytes, 0, '\x89PNG\r\n\x1a\n'),
    'image/jpeg': (bytes) => bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff,
    'image/gif': (bytes) => hasText(bytes, 0, 'GIF87a') || hasText(bytes, 0, 'GIF89a'),
    'image/webp': (bytes) => hasText(bytes, 0, 'RIFF') && hasText(bytes, 8, 'WEBP'),
    'image/avif': isAvif,
    'application/pdf': (bytes) => hasText(bytes, 0, '%PDF-'),
};

/** The file's stated type when it is one shown inline and the file's first bytes are of that type; else none. */
export async function inlineTypeOf(file: Blob): Promise<string | undefined> {
    const type = file.type.split(';')[0].trim().toLowerCase();
    const matches = SIGNATURES[type];
    if (!matches) return undefined;
    return matches(new Uint8Array(await file.slice(0, HEAD_BYTES).arrayBuffer())) ? type : undefined;
}
