import { availableParallelism } from 'node:os';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { defineConfig } from 'vitest/config';
import { buildSettingsDefine } from './settings/env.js';

const exclude = [
    'node_modules/**',
    'build/**',
    'build-*/**',
    '.svelte-kit/**',
    '.svelte-kit-*/**',
    'tests/browser/**',
    // Against the real local backend, in the backend's tier (vitest.cloud.config.ts).
    '**/*.backend.test.ts',
];
// Suites that change the process itself (its time zone, read from TZ) run in a process of their own.
const ownProcess = ['editor/trip/journal-dates.test.ts'];

// Node-side unit tests of the web application (stores, helpers); browser behaviour is tested with Playwright.
export default defineConfig({
    // Components compile for rendering on the server, so their output can be checked without a browser.
    plugins: [svelte()],
    define: buildSettingsDefine(process.env),
    test: {
        environment: 'node',
        // Several suites decode generated tiles and talk to the loopback service server; on a 2-core machine
        // busy with other work that takes longer than vitest's 5 s default, which is a hang guard here, not a
        // target.
        testTimeout: 120_000,
        hookTimeout: 120_000,
        // Vitest leaves a core to itself, which on two cores is one suite at a time; many suites wait on
        // loopback servers and storage, so two keep both cores busy.
        maxWorkers: Math.max(2, availableParallelism() - 1),
        // What a test waits for may take long on a busy machine; a polled expectation waits up to a minute.
        expect: { poll: { timeout: 60_000 } },
        projects: [
            // Threads start and import faster than processes: about a quarter less processor time.
            {
                extends: true,
                test: {
                    name: 'threads',
                    pool: 'threads',
                    include: ['**/*.test.ts'],
                    exclude: [...exclude, ...ownProcess],
                },
            },
            { extends: true, test: { name: 'processes', pool: 'forks', include: ownProcess } },
        ],
    },
});
