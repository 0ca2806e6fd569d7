// Runs the backend's test files, each in a process of its own as `node --test` does, with one PostgreSQL
// cluster made for the run that every file's clusters start as copies of. Files named as arguments run alone.
import { spawnSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { makeClusterTemplate, TEMPLATE_VARIABLE } from '../server/cluster.js';

const testDir = new URL('.', import.meta.url).pathname;
const named = process.argv.slice(2);
const files =
    named.length > 0
        ? named
        : readdirSync(testDir)
              .filter((file) => file.endsWith('.test.js'))
              .map((file) => testDir + file);
const template = makeClusterTemplate();
try {
    const { status } = spawnSync(process.execPath, ['--test', ...files], {
        stdio: 'inherit',
        env: { ...process.env, [TEMPLATE_VARIABLE]: template.folder },
    });
    process.exitCode = status ?? 1;
} finally {
    template.remove();
}
