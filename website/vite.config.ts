import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig, loadEnv } from 'vite';
import { buildSettingsDefine } from './settings/env.js';

export default defineConfig(({ mode }) => ({
    plugins: [tailwindcss(), sveltekit()],
    // A deployment may keep its settings in website/.env.local (not committed) or in the environment.
    define: buildSettingsDefine({ ...loadEnv(mode, process.cwd(), ['PUBLIC_', 'TRAMVALE_']), ...process.env }),
    server: { fs: { allow: ['..'] } },
}));
