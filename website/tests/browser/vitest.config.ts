import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

// Browser tests: Chromium driven by playwright-core against the built site served on 127.0.0.1.
export default defineConfig({
    test: {
        root: new URL('.', import.meta.url).pathname,
        include: ['**/*.test.ts'],
        globalSetup: ['./global-setup.ts'],
        // Hang guards, not measures of speed, set for a 2-core machine busy with other work: a test page
        // built in a hook took over four minutes on 8 cores at a load average of 60. No test sets its own.
        testTimeout: 600_000,
        hookTimeout: 600_000,
        // Each file drives its own Chromium; half the cores leave room for the browsers' own threads.
        maxWorkers: Math.max(1, Math.floor(availableParallelism() / 2)),
        // Pages hydrate slowly on a busy machine; polled expectations wait for them.
        expect: { poll: { timeout: 60_000 } },
    },
});
