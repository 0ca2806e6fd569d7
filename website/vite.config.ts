import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig, loadEnv, type Plugin } from 'vite';
import { buildSettingsDefine, readBuildSettings } from './settings/env.js';
import { licenceNotice } from './settings/licences.js';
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

/** Writes "/licences.txt": the licences of the libraries the browser's copy of the document carries. */
function licenceNoticeFile(): Plugin {
    return {
        name: 'licence-notice',
        apply: 'build',
        generateBundle(options, bundle) {
            if (this.environment?.config.build.ssr || options.dir?.includes('/server')) return;
            const files = Object.values(bundle).flatMap((output) =>
                output.type === 'chunk' ? output.moduleIds : output.originalFileNames,
            );
            this.emitFile({ type: 'asset', fileName: 'licences.txt', source: licenceNotice(files) });
        },
    };
}

export default defineConfig(({ mode }) => {
    // A deployment may keep its settings in website/.env.local (not committed) or in the environment.
    const env = { ...loadEnv(mode, process.cwd(), ['PUBLIC_', 'TRAMVALE_']), ...process.env };
    return {
        plugins: [tailwindcss(), sveltekit(), publicEnvModule(env), licenceNoticeFile()],
        define: buildSettingsDefine(env),
        server: { fs: { allow: ['..'] } },
    };
});
