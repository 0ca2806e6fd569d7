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
        testTimeout: 60_000,
        // A hang guard: a browser bed builds its harness pages, which takes minutes on a busy machine.
        hookTimeout: 420_000,
        // Each browser file builds its pages and drives Chromium against its own database; three at a time
        // keep them from starving one another (and the plain files' database waits) of processor time.
        maxWorkers: 3,
    },
});
