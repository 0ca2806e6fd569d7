// GPX files named in the editor's address: `files` holds addresses, `ids` shared cloud-drive file ids.
import { PUBLIC_GOOGLE_DRIVE_KEY } from '../settings/build';
import { MAX_GPX_FILE_BYTES } from '../store';
import { bestEffort } from '../shell/best-effort';

export const DRIVE_FILES_API = 'https://www.googleapis.com/drive/v3/files/';
/** A drive id is letters, digits, "-" and "_" only, so it can never reach another path or query. */
const DRIVE_ID = /^[A-Za-z0-9_-]+$/;

export const isDriveId = (value: unknown): value is string => typeof value === 'string' && DRIVE_ID.test(value);

/** Download address of a shared cloud-drive file. */
export function getGoogleDriveFileURL(id: string): string {
    const url = new URL(DRIVE_FILES_API + encodeURIComponent(id));
    url.searchParams.set('alt', 'media');
    url.searchParams.set('key', PUBLIC_GOOGLE_DRIVE_KEY);
    return url.href;
}

export interface PageFileRequest {
    /** Addresses to download, in order: the `files` entries, then one per valid drive id. */
    urls: string[];
    /** Entries that were refused before any download (not an address, not an id). */
    refused: string[];
}

function jsonList(text: string | null): unknown[] {
    const value: unknown = JSON.parse(text ?? '[]');
    if (!Array.isArray(value)) throw new Error('not a list');
    return value;
}

/** The entry as an absolute http(s) address (resolved against `base` when given), or none. */
export function webAddress(entry: unknown, base?: string): string | undefined {
    if (typeof entry !== 'string') return undefined;
    try {
        const url = new URL(entry, base);
        return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : undefined;
    } catch {
        return undefined;
    }
}

/**
 * The downloads the address asks for. Throws when `files` or `ids` is not a JSON list; entries that are no
 * web address or no drive id are refused (and reported by the caller), never fetched.
 */
export function pageFileRequest(params: URLSearchParams, base: string): PageFileRequest {
    const files = jsonList(params.get('files'));
    const ids = jsonList(params.get('ids'));
    const urls: string[] = [];
    const refused: string[] = [];
    for (const entry of files) {
        const url = webAddress(entry, base);
        if (url) urls.push(url);
        else refused.push(String(entry));
    }
    for (const id of ids) {
        if (isDriveId(id)) urls.push(getGoogleDriveFileURL(id));
        else refused.push(String(id));
    }
    return { urls, refused };
}

/** The last segment of the address's path, without query; "" when there is none. */
export function fileNameOf(url: string): string {
    const path = new URL(url).pathname;
    const segment = path.slice(path.lastIndexOf('/') + 1);
    try {
        return decodeURIComponent(segment);
    } catch {
        return segment;
    }
}

export interface DownloadResult {
    files: File[];
    /** Addresses whose download failed (network error or a failing status). */
    failed: string[];
    /** Those of the failed addresses whose server says there is nothing there (404, 410). */
    missing: string[];
    /** Addresses whose body passed the size limit; reading stopped there. */
    tooLarge: string[];
}

class TooLarge extends Error {}

/** The body, read piece by piece and given up as soon as it passes `limit` bytes. */
async function readLimited(response: Response, limit: number): Promise<Blob> {
    if (Number(response.headers.get('content-length') ?? 0) > limit) {
        await bestEffort(response.body?.cancel(), 'cancelling a download');
        throw new TooLarge();
    }
    if (!response.body) return new Blob([]);
    const reader = response.body.getReader();
    const parts: Uint8Array[] = [];
    let size = 0;
    for (;;) {
        const { done, value } = await reader.read();
        if (done) return new Blob(parts as BlobPart[]);
        size += value.byteLength;
        if (size > limit) {
            await bestEffort(reader.cancel(), 'cancelling a download');
            throw new TooLarge();
        }
        parts.push(value);
    }
}

/**
 * Starts every download at once; each body (at most `limit` bytes) becomes a file named after the last
 * segment of its address, or the whole address when that is empty.
 */
export async function downloadPageFiles(
    urls: readonly string[],
    fetcher: typeof fetch = fetch,
    limit = MAX_GPX_FILE_BYTES,
): Promise<DownloadResult> {
    const results = await Promise.all(
        urls.map(async (url): Promise<File | 'failed' | 'missing' | 'too large'> => {
            try {
                const response = await fetcher(url);
                if (response.status === 404 || response.status === 410) return 'missing';
                if (!response.ok) return 'failed';
                return new File([await readLimited(response, limit)], fileNameOf(url) || url, {
                    type: 'application/gpx+xml',
                });
            } catch (error) {
                if (error instanceof TooLarge) return 'too large';
                console.error('download', url, error);
                return 'failed';
            }
        }),
    );
    return {
        files: results.filter((result): result is File => result instanceof File),
        failed: urls.filter((_, index) => results[index] === 'failed' || results[index] === 'missing'),
        missing: urls.filter((_, index) => results[index] === 'missing'),
        tooLarge: urls.filter((_, index) => results[index] === 'too large'),
    };
}
