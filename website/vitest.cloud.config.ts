import { svelte } from '@sveltejs/vite-plugin-svelte';
import { defineConfig } from 'vitest/config';
import { buildSettingsDefine } from './settings/env.js';

// The cloud module against the real local backend: each file starts its own PostgreSQL and server, so
// these run apart from the unit tests, in the backend's tier.
export default defineConfig({
    plugins: [svelte()],
    define: buildSettingsDefine(process.env),
    test: {
        environment: 'node',
        include: ['{cloud,editor}/**/*.backend.test.ts'],
        // Made once for every file: the browser beds' harness pages, and the cluster the backends copy.
        globalSetup: ['cloud/browser/harness-build.ts', 'cloud/test/cluster-template.ts'],
        // Hang guards, as in the browser configs. No test sets its own.
        testTimeout: 600_000,
        hookTimeout: 600_000,
        // Each browser file drives Chromium against its own database; three at a time keep them from starving
        // one another (and the plain files' database waits) of processor time.
        maxWorkers: 3,
    },
});
