// `npm run backend`: a development backend until Ctrl-C. Mails are printed instead of sent; the document's
// two build settings are also written to build/backend.env for the next build of the editor.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBackend } from './app.js';

const envFile = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'backend.env');
const list = (/** @type {string | undefined} */ text) =>
    (text ?? '')
        .split(',')
        .map((s) => s.trim())
        .filter(Boolean);

const backend = await startBackend({
    port: Number(process.env.BACKEND_PORT ?? 54321),
    siteUrl: process.env.BACKEND_SITE_URL || 'http://127.0.0.1:4173',
    redirectUrls: list(process.env.BACKEND_REDIRECT_URLS),
});
/** @param {...import('./auth.js').Mail} mails */
backend.outbox.push = (...mails) => {
    for (const mail of mails) console.log(`mail to ${mail.to}: ${mail.subject}\n  ${mail.link}`);
    return Array.prototype.push.apply(backend.outbox, mails);
};
const settings = `PUBLIC_SUPABASE_URL=${backend.url}\nPUBLIC_SUPABASE_ANON_KEY=${backend.anonKey}\n`;
mkdirSync(dirname(envFile), { recursive: true });
writeFileSync(envFile, settings);
console.log(`Local backend on ${backend.url} (settings also in ${envFile})`);
console.log(settings.trimEnd());
console.log(`service role key (tools only, never in the document): ${backend.serviceKey}`);
let stopping = false;
const stop = async () => {
    if (stopping) return;
    stopping = true;
    await backend.stop();
    process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
