import { defineConfig } from 'vitest/config';

// Browser tests: Chromium driven by playwright-core against the built site served on 127.0.0.1.
export default defineConfig({
    test: {
        root: new URL('.', import.meta.url).pathname,
        include: ['**/*.test.ts'],
        globalSetup: ['./global-setup.ts'],
        testTimeout: 60_000,
        hookTimeout: 60_000,
        fileParallelism: false,
        // Pages hydrate slowly on a busy machine; polled expectations wait for them.
        expect: { poll: { timeout: 15_000 } },
    },
});
