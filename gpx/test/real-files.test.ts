import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { buildGPX, parseGPX } from '../src';
import { realGPXDir, validateWithSchema } from './fixtures';

const names = readdirSync(realGPXDir)
    .filter((name) => name.endsWith('.gpx'))
    .sort();
const written = new Map<string, string>();
const outDir = mkdtempSync(join(tmpdir(), 'gpx-written-'));
afterAll(() => rmSync(outDir, { recursive: true, force: true }));

describe('real GPX files', () => {
    it.each(names)('%s reads, writes its golden text, and reads back to the same text', (name) => {
        const file = parseGPX(readFileSync(join(realGPXDir, name), 'utf8'));
        const once = buildGPX(file);
        const twice = buildGPX(parseGPX(once));
        expect(twice).toBe(once);
        expect(once).toBe(readFileSync(new URL(`golden/real/${name}`, import.meta.url), 'utf8'));
        written.set(name, once);
    });

    it('are written as valid GPX 1.1', () => {
        expect(written.size).toBe(names.length);
        const paths = [...written].map(([name, text]) => {
            const path = join(outDir, name);
            writeFileSync(path, text);
            return path;
        });
        validateWithSchema(paths);
    });
});
