import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import { contentRoutes, prerenderEntries } from './settings/pages.js';

// Two outputs from one source: the public site, and the copy the desktop host embeds.
// The desktop copy answers addresses of missing routes with a fallback page. A test build of the site with
// other settings names itself (TRAMVALE_VARIANT) and goes to an output of its own.
const desktop = process.env.TRAMVALE_TARGET === 'desktop';
const variant = process.env.TRAMVALE_VARIANT;
const output = desktop ? 'build-desktop' : variant ? `build-${variant}` : 'build';

/** @type {import('@sveltejs/kit').Config} */
export default {
    preprocess: vitePreprocess(),
    kit: {
        adapter: adapter({
            pages: output,
            assets: output,
            fallback: desktop ? 'fallback.html' : undefined,
            strict: true,
        }),
        files: {
            routes: 'routes',
            appTemplate: 'app.html',
            errorTemplate: 'error.html',
            assets: 'static',
            serviceWorker: 'service-worker',
            lib: 'shell',
            hooks: { client: 'hooks.client', server: 'hooks.server', universal: 'hooks' },
            params: 'params',
        },
        typescript: {
            // Every folder is type-checked, its tests and browser test pages too, not only what the routes reach.
            config: (config) => ({
                ...config,
                include: [...config.include, '../**/*.ts', '../**/*.js', '../**/*.svelte'],
                exclude: [
                    ...config.exclude,
                    '../build*/**',
                    // Other builds' generated folders and this one's output; its ambient types stay, since the
                    // folder configs that extend this one keep its exclusions.
                    '../.svelte-kit-*/**',
                    '../.svelte-kit/output/**',
                    '../.svelte-kit/generated/**',
                    '../static/**',
                    '../test-results/**',
                ],
            }),
        },
        // Each build writes its generated files to a folder of its own (the public site's is named by
        // TRAMVALE_KIT_OUT), so .svelte-kit, which type checks and tests read, changes only with `svelte-kit sync`
        // or the dev server, never under a check running beside a build.
        outDir: desktop
            ? '.svelte-kit-desktop'
            : variant
              ? `.svelte-kit-${variant}`
              : (process.env.TRAMVALE_KIT_OUT ?? '.svelte-kit'),
        paths: { base: '', relative: false },
        router: { type: 'pathname' },
        // The offline cache is built but no page registers it in this build.
        serviceWorker: { register: false },
        prerender: {
            entries: prerenderEntries(),
            // The Windows installer is served by the website, not built into the pages.
            handleHttpError: ({ path, message }) => {
                if (path.startsWith('/downloads/')) return;
                throw new Error(message);
            },
            handleMissingId: 'fail',
            // Routes with parameters are prerendered for the entries their content lists; until that
            // content exists they have none.
            handleUnseenRoutes: ({ routes }) => {
                const unexpected = routes.filter((id) => !contentRoutes.includes(id));
                if (unexpected.length > 0) throw new Error(`routes never prerendered: ${unexpected.join(', ')}`);
            },
        },
    },
};
