import { defineConfig } from 'vitest/config';
import { buildSettingsDefine } from '../../settings/env.js';

// Browser tests of the real map in headless Chromium; the page is built by ./vite.config.ts first.
export default defineConfig({
    define: buildSettingsDefine({}),
    test: {
        root: new URL('.', import.meta.url).pathname,
        include: ['*.browser.ts'],
        environment: 'node',
        // Hang guards, not measures of speed, set for a 2-core machine busy with other work: a test page
        // built in a hook took over four minutes on 8 cores at a load average of 60. No test sets its own.
        testTimeout: 600_000,
        hookTimeout: 600_000,
        fileParallelism: false,
    },
});
