import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

/** The repository's own fixtures (see fixtures/README.md for their sources and licences). */
export const fixturesDir = fileURLToPath(new URL('../../fixtures', import.meta.url));
export const realGPXDir = resolve(fixturesDir, 'gpx-real');
export const gpxSchema = resolve(fixturesDir, 'schema/gpx.xsd');

/** Validates files against the GPX 1.1 schema; xmllint exits non-zero, with the reasons, when any fails. */
export function validateWithSchema(paths: string[]): void {
    execFileSync('xmllint', ['--noout', '--schema', gpxSchema, ...paths], { stdio: 'pipe' });
}
