// GPX files come in whatever encoding their writer chose: the byte-order mark decides first, then the
// XML declaration; text that is not valid UTF-8 and declares nothing else is read as windows-1252.

/** Larger files are refused: reading, parsing and measuring them would stall the editor. */
export const MAX_GPX_FILE_BYTES = 256 * 1024 * 1024;

function startsWith(bytes: Uint8Array, prefix: number[]): boolean {
    return prefix.every((byte, k) => bytes[k] === byte);
}

/** The encoding the bytes announce by their byte-order mark or their first characters, if any. */
function announcedEncoding(bytes: Uint8Array): string | undefined {
    if (startsWith(bytes, [0xef, 0xbb, 0xbf])) return 'utf-8';
    if (startsWith(bytes, [0xfe, 0xff]) || startsWith(bytes, [0x00, 0x3c, 0x00, 0x3f])) return 'utf-16be';
    if (startsWith(bytes, [0xff, 0xfe]) || startsWith(bytes, [0x3c, 0x00, 0x3f, 0x00])) return 'utf-16le';
    return undefined;
}

/** The encoding named by the XML declaration of an ASCII-compatible text, if any. */
function declaredEncoding(bytes: Uint8Array): string | undefined {
    const head = String.fromCharCode(...bytes.subarray(0, 512));
    const match = /^\s*<\?xml[^>]*?\sencoding\s*=\s*["']([A-Za-z][A-Za-z0-9._:-]*)["']/.exec(head);
    return match?.[1].toLowerCase();
}

/** windows-1252 at 0x80–0x9F (0 where the code page has no character: the byte stands for itself). */
const WINDOWS_1252_HIGH = [
    0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017d, 0, 0,
    0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178,
];

/** windows-1252 decoded here: not every runtime maps 0x80–0x9F (some read them as ISO-8859-1 controls). */
function decodeWindows1252(bytes: Uint8Array): string {
    let text = '';
    for (let start = 0; start < bytes.length; start += 0x8000) {
        const chunk = bytes.subarray(start, start + 0x8000);
        const codes = Array.from(chunk, (byte) =>
            byte >= 0x80 && byte < 0xa0 ? WINDOWS_1252_HIGH[byte - 0x80] || byte : byte,
        );
        text += String.fromCharCode(...codes);
    }
    return text;
}

/** The decoder of a declared encoding: a function for windows-1252 and its aliases, else the platform's. */
function decoderFor(label: string): ((bytes: Uint8Array) => string) | undefined {
    let decoder: TextDecoder;
    try {
        decoder = new TextDecoder(label, { fatal: true });
    } catch {
        return undefined;
    }
    if (decoder.encoding === 'windows-1252') return decodeWindows1252;
    return (bytes) => decoder.decode(bytes);
}

/** The text of a GPX file's bytes. */
export function decodeGPXBytes(bytes: Uint8Array): string {
    const announced = announcedEncoding(bytes);
    if (announced) return new TextDecoder(announced).decode(bytes);
    const declared = declaredEncoding(bytes);
    // A UTF-16 declaration in bytes that read as ASCII is wrong about itself; the bytes win.
    const label = declared && !declared.startsWith('utf-16') ? declared : 'utf-8';
    const decode = decoderFor(label);
    if (decode) {
        try {
            return decode(bytes);
        } catch {
            // Not what it claims (or no claim and not UTF-8): the common single-byte encoding keeps every byte.
        }
    }
    return decodeWindows1252(bytes);
}
