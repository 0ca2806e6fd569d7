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

function decoderFor(label: string, fatal = false): TextDecoder | undefined {
    try {
        return new TextDecoder(label, { fatal });
    } catch {
        return undefined;
    }
}

/** The text of a GPX file's bytes. */
export function decodeGPXBytes(bytes: Uint8Array): string {
    const announced = announcedEncoding(bytes);
    if (announced) return new TextDecoder(announced).decode(bytes);
    const declared = declaredEncoding(bytes);
    // A UTF-16 declaration in bytes that read as ASCII is wrong about itself; the bytes win.
    const label = declared && !declared.startsWith('utf-16') ? declared : 'utf-8';
    const decoder = decoderFor(label, true);
    if (decoder) {
        try {
            return decoder.decode(bytes);
        } catch {
            // Not what it claims (or no claim and not UTF-8): the common single-byte encoding keeps every byte.
        }
    }
    return new TextDecoder('windows-1252').decode(bytes);
}
