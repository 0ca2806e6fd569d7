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
        // Each file drives its own Chromium; half the cores leave room for the browsers' own threads. Two at
        // least: a file often waits on its page, and on two cores two files keep both busy (one left a core idle).
        maxWorkers: Math.max(2, Math.floor(availableParallelism() / 2)),
        // Pages hydrate slowly on a busy machine; polled expectations wait for them.
        expect: { poll: { timeout: 60_000 } },
    },
});
