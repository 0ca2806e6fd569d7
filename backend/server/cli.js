// `npm run backend`: a development backend until Ctrl-C. Mails are printed instead of sent.
import { startBackend } from './app.js';

const port = Number(process.env.BACKEND_PORT ?? 54321);
const backend = await startBackend({ port, siteUrl: process.env.BACKEND_SITE_URL });
backend.outbox.push = (...mails) => {
    for (const mail of mails) console.log(`mail to ${mail.to}: ${mail.subject}\n  ${mail.link}`);
    return Array.prototype.push.apply(backend.outbox, mails);
};
console.log(`Local backend on ${backend.url}`);
console.log(`PUBLIC_SUPABASE_URL=${backend.url}`);
console.log(`PUBLIC_SUPABASE_ANON_KEY=${backend.anonKey}`);
console.log(`service role key (never in the document): ${backend.serviceKey}`);
let stopping = false;
const stop = async () => {
    if (stopping) return;
    stopping = true;
    await backend.stop();
    process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
