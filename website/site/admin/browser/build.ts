// Builds the dashboard's test page for a running backend: its address, key and administrator are build
// settings, and the page takes its session from the client itself.
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';
import { buildTestPage } from '../../../tests/browser/test-page';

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

export function buildDashboardPage(settings: {
    backendUrl: string;
    anonKey: string;
    adminEmail: string;
}): Promise<string> {
    return buildTestPage({
        root: here('.'),
        outDir: here('../../../build-admin-tests'),
        settings: {
            PUBLIC_SUPABASE_URL: settings.backendUrl,
            PUBLIC_SUPABASE_ANON_KEY: settings.anonKey,
            PUBLIC_ADMIN_EMAIL: settings.adminEmail,
        },
        plugins: [sessionFromClient()],
    });
}
