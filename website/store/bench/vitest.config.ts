import { defineConfig, mergeConfig } from 'vitest/config';
import unitConfig from '../../vitest.config';

// The store's benchmarks run through Vite, as the page does (message catalogues come from `import.meta.glob`),
// and print their figures; nothing in them asserts a time.
export default mergeConfig(
    unitConfig,
    defineConfig({
        test: {
            include: ['store/bench/*.bench.ts'],
            testTimeout: 3_600_000,
            hookTimeout: 600_000,
            fileParallelism: false,
            reporters: ['dot'],
        },
    }),
);
