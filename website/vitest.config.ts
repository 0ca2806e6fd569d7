import { defineConfig } from 'vitest/config';

// Node-side unit tests of the web application (stores, helpers); browser behaviour is tested with Playwright.
export default defineConfig({
    test: {
        environment: 'node',
        include: ['**/*.test.ts'],
        exclude: ['node_modules/**', 'build/**', 'build-desktop/**', '.svelte-kit/**', 'tests/browser/**'],
    },
});
