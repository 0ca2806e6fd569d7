import { defineConfig } from 'vitest/config';
import { buildSettingsDefine } from '../../settings/env.js';

// Browser tests of the real map in headless Chromium; the page is built by ./vite.config.ts first.
export default defineConfig({
    define: buildSettingsDefine({}),
    test: {
        root: new URL('.', import.meta.url).pathname,
        include: ['*.browser.ts'],
        environment: 'node',
        testTimeout: 60_000,
        hookTimeout: 120_000,
        fileParallelism: false,
    },
});
