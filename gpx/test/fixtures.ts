import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

/** The shared fixtures beside the repository; a worktree finds them beside its main checkout. */
function findFixtures(): string {
    const checkout = fileURLToPath(new URL('../..', import.meta.url));
    const roots = [checkout];
    try {
        const common = execFileSync('git', ['rev-parse', '--path-format=absolute', '--git-common-dir'], {
            cwd: checkout,
        });
        roots.push(dirname(common.toString().trim()));
    } catch {
        // Not a git checkout: only the checkout itself.
    }
    const found = roots.map((root) => resolve(root, '../shared/fixtures')).find((dir) => existsSync(dir));
    if (!found) throw new Error(`shared fixtures not found beside ${roots.join(' or ')}`);
    return found;
}

export const fixturesDir = findFixtures();
export const realGPXDir = resolve(fixturesDir, 'gpx-real');
export const gpxSchema = resolve(fixturesDir, 'schema/gpx.xsd');

/** Validates files against the GPX 1.1 schema; xmllint exits non-zero, with the reasons, when any fails. */
export function validateWithSchema(paths: string[]): void {
    execFileSync('xmllint', ['--noout', '--schema', gpxSchema, ...paths], { stdio: 'pipe' });
}
