// Benchmark: what loading the account module (the backend client library with the session start-up) costs
// a page, beside a reference page with a store module only, both built the same way and measured in the
// same run of headless Chromium: script bytes, and the time from navigation until the module has run.
// `npm run bench:cloud-load -w website`. Asserts nothing.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { readFileSync } from 'node:fs';
import { build } from 'vite';
import { startStaticServer } from '../../serve/static-server.js';
import { buildSettingsDefine } from '../../settings/env.js';
import { launchBrowser, openPage } from '../../tests/browser/browser';

const RUNS = Number(process.env.BENCH_RUNS ?? 15);
const harness = fileURLToPath(new URL('./harness', import.meta.url));
const outDir = fileURLToPath(new URL('../../build-cloud-bench', import.meta.url));

await build({
    configFile: false,
    root: harness,
    base: './',
    logLevel: 'warn',
    // Nothing answers at this address: the module's start-up asks the library, which reads storage first.
    define: buildSettingsDefine({
        PUBLIC_SUPABASE_URL: 'http://127.0.0.1:9',
        PUBLIC_SUPABASE_ANON_KEY: 'sb_publishable_bench',
    }),
    build: {
        outDir,
        emptyOutDir: true,
        rollupOptions: { input: { bed: join(harness, 'index.html'), reference: join(harness, 'reference.html') } },
    },
});

const scripts = readdirSync(join(outDir, 'assets')).map((name) => {
    const bytes = readFileSync(join(outDir, 'assets', name));
    return { name, size: statSync(join(outDir, 'assets', name)).size, gzip: gzipSync(bytes).length };
});

const site = await startStaticServer({ root: outDir });
const browser = await launchBrowser();
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const times: Record<string, number[]> = { reference: [], account: [] };
try {
    for (let run = 0; run < RUNS; run++) {
        for (const [label, page] of [
            ['reference', 'reference.html'],
            ['account', 'index.html'],
        ]) {
            const { page: tab } = await openPage(browser, { baseURL: site.url });
            await tab.goto(`${site.url}/${page}`);
            await tab.waitForFunction(() => (window as unknown as { loaded?: number }).loaded !== undefined);
            times[label].push(await tab.evaluate(() => (window as unknown as { loaded: number }).loaded));
            await tab.context().close();
        }
    }
} finally {
    await browser.close();
    await site.close();
}

console.log('script files (bytes, gzip):');
for (const script of scripts) console.log(`  ${script.name}: ${script.size}, ${script.gzip}`);
console.log(`module run after navigation, median of ${RUNS} (ms):`);
console.log(`  reference page: ${median(times.reference).toFixed(1)}`);
console.log(`  account module: ${median(times.account).toFixed(1)}`);
