import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { parseGPX } from '../src/parse';
import { realGPXDir } from './fixtures';

// Debian's python3-gpxpy; another python3 may come first on the PATH.
const PYTHON = '/usr/bin/python3';
const script = fileURLToPath(new URL('./gpxpy-lengths.py', import.meta.url));

const names = readdirSync(realGPXDir)
    .filter((name) => name.endsWith('.gpx'))
    .sort();
const reference: Record<string, { tracks?: number[]; error?: string }> = JSON.parse(
    execFileSync(PYTHON, [script, ...names.map((name) => resolve(realGPXDir, name))], { encoding: 'utf-8' }),
);

describe('track distances agree with python3-gpxpy', () => {
    it.each(names)('%s', (name) => {
        const expected = reference[name];
        expect(expected.error).toBeUndefined();
        const file = parseGPX(readFileSync(resolve(realGPXDir, name), 'utf-8'));
        expect(file.trk.length).toBeGreaterThanOrEqual(expected.tracks!.length);
        // Routes become tracks after the file's own; gpxpy's tracks are the file's own.
        const lengths = expected.tracks!.map((_, t) => {
            let km = 0;
            for (const segment of file.trk[t].trkseg) km += segment.getStatistics().global.distance.total;
            return km * 1000;
        });
        lengths.forEach((metres, t) => {
            const theirs = expected.tracks![t];
            if (theirs === 0) expect(metres).toBe(0);
            else expect(Math.abs(metres - theirs) / theirs).toBeLessThan(0.005);
        });
    });
});
