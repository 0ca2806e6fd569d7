// Output text gathered as UTF-8 bytes: a big document written piece by piece as strings builds millions of
// joined strings that all live until the end, and collecting them costs more than writing them.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class TextSink {
    private bytes: Uint8Array<ArrayBuffer>;
    /** Bytes written so far; setting it lower takes back what was written after that point. */
    length = 0;

    /**
     * `expected`: about how many bytes will be written. Room is reserved for them at once: growing copies
     * everything written so far, while room never written costs no memory.
     */
    constructor(expected = 1 << 16) {
        this.bytes = new Uint8Array(expected);
    }

    private reserve(more: number): void {
        if (this.length + more <= this.bytes.length) return;
        let size = this.bytes.length * 2;
        while (size < this.length + more) size *= 2;
        const grown = new Uint8Array(size);
        grown.set(this.bytes.subarray(0, this.length));
        this.bytes = grown;
    }

    write(text: string): void {
        // Three bytes per UTF-16 unit is the most UTF-8 ever needs.
        this.reserve(text.length * 3);
        const bytes = this.bytes;
        let at = this.length;
        for (let i = 0; i < text.length; i++) {
            const code = text.charCodeAt(i);
            if (code >= 0x80) {
                at += encoder.encodeInto(text.slice(i), bytes.subarray(at)).written;
                break;
            }
            bytes[at++] = code;
        }
        this.length = at;
    }

    text(): string {
        return decoder.decode(this.written());
    }

    /** The UTF-8 bytes written, a view of the sink's own memory (not copied). */
    written(): Uint8Array<ArrayBuffer> {
        return this.bytes.subarray(0, this.length);
    }
}
