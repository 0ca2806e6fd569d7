import { svelte } from '@sveltejs/vite-plugin-svelte';
import { defineConfig } from 'vitest/config';
import { buildSettingsDefine } from './settings/env.js';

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
        include: ['**/*.test.ts'],
        exclude: [
            'node_modules/**',
            'build/**',
            'build-*/**',
            '.svelte-kit/**',
            '.svelte-kit-*/**',
            'tests/browser/**',
            // Against the real local backend, in the backend's tier (vitest.cloud.config.ts).
            '**/*.backend.test.ts',
        ],
    },
});
