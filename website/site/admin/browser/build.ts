// Builds the dashboard's test page for a running backend: its address, key and administrator are build
// settings; the page signs in through the account module as the site does.
import { fileURLToPath } from 'node:url';
import { buildTestPage } from '../../../tests/browser/test-page';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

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
    });
}
