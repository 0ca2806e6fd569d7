import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

// Browser tests: Chromium driven by playwright-core against the built site served on 127.0.0.1.
export default defineConfig({
    test: {
        root: new URL('.', import.meta.url).pathname,
        include: ['**/*.test.ts'],
        globalSetup: ['./global-setup.ts'],
        // Hang guards, set for a 2-core machine busy with other work.
        testTimeout: 300_000,
        hookTimeout: 300_000,
        // Each file drives its own Chromium; half the cores leave room for the browsers' own threads.
        maxWorkers: Math.max(1, Math.floor(availableParallelism() / 2)),
        // Pages hydrate slowly on a busy machine; polled expectations wait for them.
        expect: { poll: { timeout: 60_000 } },
    },
});
