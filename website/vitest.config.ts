import { defineConfig } from 'vitest/config';
import { buildSettingsDefine } from './settings/env.js';

// Node-side unit tests of the web application (stores, helpers); browser behaviour is tested with Playwright.
export default defineConfig({
    define: buildSettingsDefine(process.env),
    test: {
        environment: 'node',
        include: ['**/*.test.ts'],
        exclude: ['node_modules/**', 'build/**', 'build-desktop/**', '.svelte-kit/**', '.svelte-kit-desktop/**', 'tests/browser/**'],
    },
});
