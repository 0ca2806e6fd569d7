// Builds a test-only page (an index.html with its script) with the site's styles and the given build
// settings; such pages are never part of the site.
import { svelte, vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import tailwindcss from '@tailwindcss/vite';
import { build, type Plugin } from 'vite';
import { buildSettingsDefine } from '../../settings/env.js';

export async function buildTestPage(options: {
    /** The folder of the page's index.html. */
    root: string;
    outDir: string;
    settings: Record<string, string>;
    plugins?: Plugin[];
    alias?: Record<string, string>;
    /** Files served beside the page. */
    publicDir?: string;
}): Promise<string> {
    await build({
        configFile: false,
        root: options.root,
        base: './',
        publicDir: options.publicDir ?? false,
        logLevel: 'warn',
        resolve: { alias: options.alias ?? {} },
        plugins: [
            ...(options.plugins ?? []),
            tailwindcss(),
            svelte({ configFile: false, preprocess: vitePreprocess() }),
        ],
        define: buildSettingsDefine(options.settings),
        build: { outDir: options.outDir, emptyOutDir: true, chunkSizeWarningLimit: 4000 },
    });
    return options.outDir;
}
