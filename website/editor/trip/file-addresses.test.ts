import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { TripFileAddress } from '../../cloud/trip-files';
import { FileAddresses } from './file-addresses.svelte';

const files = vi.hoisted(() => ({
    answers: [] as { paths: string[]; done: (urls: Map<string, TripFileAddress>) => void }[],
    released: [] as string[][],
}));
vi.mock('../../cloud/trip-files', () => ({
    signedTripFileUrls: (paths: string[]) =>
        new Promise<Map<string, TripFileAddress>>((done) => files.answers.push({ paths, done })),
    releaseTripFileUrls: (urls: Map<string, TripFileAddress>) =>
        files.released.push([...urls.values()].map((address) => (address.kind === 'saved' ? '' : address.url))),
}));

const local = (paths: string[]) =>
    new Map<string, TripFileAddress>(
        paths.map((path) => [path, { kind: 'shown', url: `blob:${path}`, type: 'image/png' }]),
    );
const urlOf = (address: TripFileAddress | undefined) => (address?.kind === 'shown' ? address.url : address);
const settle = () => new Promise((done) => setTimeout(done));

beforeEach(() => {
    files.answers = [];
    files.released = [];
});

describe('FileAddresses', () => {
    it('frees the set it replaces, and on release', async () => {
        const addresses = new FileAddresses();
        const first = addresses.load(['p/a']);
        files.answers[0].done(local(['p/a']));
        await first;
        expect(urlOf(addresses.of('p/a'))).toBe('blob:p/a');

        const second = addresses.load(['p/b']);
        files.answers[1].done(local(['p/b']));
        await second;
        expect(urlOf(addresses.of('p/a'))).toBeUndefined();
        expect(urlOf(addresses.of('p/b'))).toBe('blob:p/b');
        expect(files.released).toEqual([[], ['blob:p/a']]);

        addresses.release();
        expect(urlOf(addresses.of('p/b'))).toBeUndefined();
        expect(files.released.at(-1)).toEqual(['blob:p/b']);
    });

    it('drops and frees an answer that a later call overtook, or that came after release', async () => {
        const addresses = new FileAddresses();
        const slow = addresses.load(['old/a']);
        const fast = addresses.load(['new/a']);
        files.answers[1].done(local(['new/a']));
        await fast;
        files.answers[0].done(local(['old/a']));
        await slow;
        expect(urlOf(addresses.of('new/a'))).toBe('blob:new/a');
        expect(urlOf(addresses.of('old/a'))).toBeUndefined();
        expect(files.released).toContainEqual(['blob:old/a']);

        const late = addresses.load(['late/a']);
        addresses.release();
        files.answers[2].done(local(['late/a']));
        await late;
        await settle();
        expect(urlOf(addresses.of('late/a'))).toBeUndefined();
        expect(files.released.at(-1)).toEqual(['blob:late/a']);
    });
});
