import { describe, expect, it } from 'vitest';
import { downloadPageFiles, fileNameOf, getGoogleDriveFileURL, pageFileRequest } from './page-files';

const base = 'https://example.test/app';
const request = (query: Record<string, string>) => pageFileRequest(new URLSearchParams(query), base);

describe('files named in the address', () => {
    it('takes addresses, then one download per drive id', () => {
        const { urls, refused } = request({
            files: JSON.stringify(['https://a.test/x/route.gpx?v=1']),
            ids: JSON.stringify(['abc-DEF_123']),
        });
        expect(urls).toEqual(['https://a.test/x/route.gpx?v=1', getGoogleDriveFileURL('abc-DEF_123')]);
        expect(refused).toEqual([]);
        expect(new URL(urls[1]).pathname).toBe('/drive/v3/files/abc-DEF_123');
        expect(new URL(urls[1]).searchParams.get('alt')).toBe('media');
    });

    it.each([['../../x'], ['a/b'], ['id?key=1'], ['a b'], [''], [42]])('refuses the drive id %j', (id) => {
        const { urls, refused } = request({ ids: JSON.stringify([id]) });
        expect(urls).toEqual([]);
        expect(refused).toEqual([String(id)]);
    });

    it.each([['javascript:alert(1)'], ['file:///etc/passwd'], [{}]])('refuses the address %j', (entry) => {
        expect(request({ files: JSON.stringify([entry]) }).urls).toEqual([]);
    });

    it('throws on a parameter that is not a JSON list', () => {
        expect(() => request({ files: '{' })).toThrow();
        expect(() => request({ ids: '"abc"' })).toThrow();
    });

    it.each([
        ['https://a.test/x/route.gpx?name=other', 'route.gpx'],
        ['https://a.test/', ''],
        ['https://a.test/files/Tour%201.gpx', 'Tour 1.gpx'],
        [getGoogleDriveFileURL('abc'), 'abc'],
    ])('names the download of %s %j', (url, name) => {
        expect(fileNameOf(url)).toBe(name);
    });

    it('reports the downloads that failed', async () => {
        const fetcher = (async (url: string) =>
            url.endsWith('ok.gpx')
                ? new Response('<gpx/>')
                : url.endsWith('missing.gpx')
                  ? new Response('', { status: 404 })
                  : Promise.reject(new Error('offline'))) as typeof fetch;
        const result = await downloadPageFiles(
            ['https://a.test/ok.gpx', 'https://a.test/missing.gpx', 'https://a.test/down.gpx'],
            fetcher,
        );
        expect(result.files.map((file) => file.name)).toEqual(['ok.gpx']);
        expect(result.failed).toEqual(['https://a.test/missing.gpx', 'https://a.test/down.gpx']);
        expect(result.missing).toEqual(['https://a.test/missing.gpx']);
        expect(result.tooLarge).toEqual([]);
    });

    it('stops reading a body at the size limit and reports it, also when the body never ends', async () => {
        let pulled = 0;
        let cancelled = false;
        const endless = () =>
            new ReadableStream<Uint8Array>({
                pull(controller) {
                    pulled += 1;
                    controller.enqueue(new Uint8Array(100));
                },
                cancel() {
                    cancelled = true;
                },
            });
        const fetcher = (async (url: string) =>
            url.endsWith('endless.gpx')
                ? new Response(endless())
                : url.endsWith('declared.gpx')
                  ? new Response('<gpx/>', { headers: { 'content-length': '5000' } })
                  : new Response('x'.repeat(1000))) as typeof fetch;
        const result = await downloadPageFiles(
            ['https://a.test/endless.gpx', 'https://a.test/declared.gpx', 'https://a.test/limit.gpx'],
            fetcher,
            1000,
        );
        expect(result.tooLarge).toEqual(['https://a.test/endless.gpx', 'https://a.test/declared.gpx']);
        expect(result.files.map((file) => [file.name, file.size])).toEqual([['limit.gpx', 1000]]);
        expect(result.failed).toEqual([]);
        expect(cancelled).toBe(true);
        expect(pulled).toBeLessThan(20);
    });
});
