import { defineConfig } from 'vitest/config';
import { buildSettingsDefine } from '../../settings/env.js';

// Browser tests of the real map in headless Chromium; the page is built by ./vite.config.ts first.
export default defineConfig({
    define: buildSettingsDefine({}),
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
