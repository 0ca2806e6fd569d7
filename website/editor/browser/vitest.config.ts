import { defineConfig } from 'vitest/config';

// Browser tests of the file tree and the profile in headless Chromium; the page is built by ./vite.config.ts first.
export default defineConfig({
    test: {
        root: new URL('.', import.meta.url).pathname,
        include: ['*.browser.ts'],
        environment: 'node',
        testTimeout: 60_000,
        hookTimeout: 120_000,
        fileParallelism: false,
    },
});
