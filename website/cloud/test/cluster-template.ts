// One PostgreSQL cluster made for the run (vitest's global set-up): every test file's backend starts its
// cluster as a copy of it instead of making one.
import { makeClusterTemplate, TEMPLATE_VARIABLE } from './local-backend';

export default function makeTemplate(): () => void {
    const template = makeClusterTemplate();
    process.env[TEMPLATE_VARIABLE] = template.folder;
    return () => template.remove();
}
