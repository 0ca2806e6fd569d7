// GPX files named in the editor's address: `files` holds addresses, `ids` shared cloud-drive file ids.
import { PUBLIC_GOOGLE_DRIVE_KEY } from '../settings/build';

const DRIVE_FILES_API = 'https://www.googleapis.com/drive/v3/files/';
/** A drive id is letters, digits, "-" and "_" only, so it can never reach another path or query. */
const DRIVE_ID = /^[A-Za-z0-9_-]+$/;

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

function webAddress(entry: unknown, base: string): string | undefined {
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
        if (typeof id === 'string' && DRIVE_ID.test(id)) urls.push(getGoogleDriveFileURL(id));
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
}

/** Starts every download at once; each body becomes a file named after its address. */
export async function downloadPageFiles(
    urls: readonly string[],
    fetcher: typeof fetch = fetch,
): Promise<DownloadResult> {
    const results = await Promise.all(
        urls.map(async (url) => {
            try {
                const response = await fetcher(url);
                if (!response.ok) return undefined;
                return new File([await response.blob()], fileNameOf(url), { type: 'application/gpx+xml' });
            } catch (error) {
                console.error('download', url, error);
                return undefined;
            }
        }),
    );
    const failed = urls.filter((_, index) => results[index] === undefined);
    return { files: results.filter((file): file is File => file !== undefined), failed };
}
