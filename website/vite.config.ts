import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig, loadEnv, type Plugin } from 'vite';
import { buildSettingsDefine, readBuildSettings } from './settings/env.js';
import { manifestFiles } from './settings/manifests.js';

/**
 * Writes "/_app/env.js" (the PUBLIC_ settings of this build as a module, beside the compiled copies) and the
 * web application manifests.
 */
function publicEnvModule(env: Record<string, string | undefined>): Plugin {
    return {
        name: 'tramvale-public-env',
        apply: 'build',
        generateBundle(options) {
            if (this.environment?.config.build.ssr || options.dir?.includes('/server')) return;
            const { values } = readBuildSettings(env);
            this.emitFile({
                type: 'asset',
                fileName: '_app/env.js',
                source: `export const env = ${JSON.stringify(values)};\n`,
            });
            const siteUrl = values.PUBLIC_SITE_URL.replace(/\/+$/, '');
            for (const [fileName, source] of Object.entries(
                manifestFiles(siteUrl, new URL('./locales/', import.meta.url)),
            )) {
                this.emitFile({ type: 'asset', fileName, source });
            }
        },
    };
}

export default defineConfig(({ mode }) => {
    // A deployment may keep its settings in website/.env.local (not committed) or in the environment.
    const env = { ...loadEnv(mode, process.cwd(), ['PUBLIC_', 'TRAMVALE_']), ...process.env };
    return {
        plugins: [tailwindcss(), sveltekit(), publicEnvModule(env)],
        define: buildSettingsDefine(env),
        server: { fs: { allow: ['..'] } },
    };
});
