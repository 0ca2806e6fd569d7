import { defineConfig } from 'vitest/config';

export default defineConfig({
    test: {
        // Some cases parse or write many generated documents; on a busy machine that takes longer than
        // vitest's 5 s default, which is a hang guard here, not a target.
        testTimeout: 30_000,
    },
});
