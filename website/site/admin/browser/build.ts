// Builds the dashboard's test page for a running backend: its address, key and administrator are build
// settings, and the page takes its session from the client itself.
import { svelte, vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';
import { build, type Plugin } from 'vite';
import { buildSettingsDefine } from '../../../settings/env.js';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The dashboard's modules reach the backend module through the stand-in session flow. */
function sessionFromClient(): Plugin {
    const session = here('./session.ts');
    return {
        name: 'dashboard-session',
        enforce: 'pre',
        resolveId(source, importer) {
            if (!importer || importer === session || !importer.startsWith(here('../'))) return null;
            return source === '../../cloud/backend' ? session : null;
        },
    };
}

export async function buildDashboardPage(settings: {
    backendUrl: string;
    anonKey: string;
    adminEmail: string;
}): Promise<string> {
    const outDir = here('../../../build-admin-tests');
    await build({
        configFile: false,
        root: here('.'),
        base: './',
        logLevel: 'warn',
        plugins: [sessionFromClient(), tailwindcss(), svelte({ configFile: false, preprocess: vitePreprocess() })],
        define: buildSettingsDefine({
            PUBLIC_SUPABASE_URL: settings.backendUrl,
            PUBLIC_SUPABASE_ANON_KEY: settings.anonKey,
            PUBLIC_ADMIN_EMAIL: settings.adminEmail,
        }),
        build: { outDir, emptyOutDir: true, chunkSizeWarningLimit: 4000 },
    });
    return outDir;
}
