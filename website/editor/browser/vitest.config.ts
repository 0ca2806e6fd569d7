import { defineConfig } from 'vitest/config';

// Browser tests of the file tree and the profile in headless Chromium; the page is built by ./vite.config.ts first.
export default defineConfig({
    test: {
        root: new URL('.', import.meta.url).pathname,
        include: ['*.browser.ts'],
        environment: 'node',
        // Hang guards, set for a 2-core machine busy with other work.
        testTimeout: 300_000,
        hookTimeout: 300_000,
        fileParallelism: false,
    },
});
