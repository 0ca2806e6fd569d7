import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryCacheStorage } from './test/memory-caches';
import { fetchWithFallback, getCachedBlob, getCachedJSON, putCachedBlob, putCachedJSON } from './offline-data';

const settle = () => new Promise((r) => setTimeout(r, 10));

describe('with Cache Storage', () => {
    beforeEach(() => vi.stubGlobal('caches', new MemoryCacheStorage()));
    afterEach(() => vi.unstubAllGlobals());

    it('keeps JSON values and files under their keys', async () => {
        await putCachedJSON('projects:user 1', [{ id: 1 }]);
        expect(await getCachedJSON('projects:user 1')).toEqual([{ id: 1 }]);
        await putCachedBlob('gpx:a/b.gpx', new Blob(['<gpx/>'], { type: 'application/gpx+xml' }));
        const blob = await getCachedBlob('gpx:a/b.gpx');
        expect(blob?.type).toBe('application/gpx+xml');
        expect(await blob?.text()).toBe('<gpx/>');
        await putCachedBlob('doc:x', new Blob(['x']));
        expect((await getCachedBlob('doc:x'))?.type).toBe('application/octet-stream');
        expect(await getCachedJSON('routes:none')).toBeUndefined();
    });

    it('returns a successful load and keeps it for later failures', async () => {
        expect(await fetchWithFallback('routes:p1', async () => ['a'])).toEqual(['a']);
        await settle();
        expect(await fetchWithFallback('routes:p1', () => Promise.reject(new Error('offline')))).toEqual(['a']);
    });

    it('fails with the error of the load when nothing was kept', async () => {
        await expect(fetchWithFallback('routes:p2', () => Promise.reject(new Error('offline')))).rejects.toThrow(
            'offline',
        );
    });
});

describe('without Cache Storage', () => {
    it('writes nothing, reads nothing, and still passes loads through', async () => {
        await putCachedJSON('k', 1);
        expect(await getCachedJSON('k')).toBeUndefined();
        expect(await fetchWithFallback('k', async () => 2)).toBe(2);
        await expect(fetchWithFallback('k', () => Promise.reject(new Error('down')))).rejects.toThrow('down');
    });
});
