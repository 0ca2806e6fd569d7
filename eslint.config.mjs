import path from 'node:path';
import { fileURLToPath } from 'node:url';
import js from '@eslint/js';
import svelte from 'eslint-plugin-svelte';
import globals from 'globals';
import tseslint from 'typescript-eslint';
import layers from './eslint/layers.mjs';
import { layerOrder } from './eslint/layer-order.mjs';

const root = path.dirname(fileURLToPath(import.meta.url));

export default tseslint.config(
    {
        ignores: [
            '**/node_modules/**',
            '**/build/**',
            '**/build-*/**',
            '**/.svelte-kit*/**',
            '**/test-results/**',
            'website/static/**',
        ],
    },
    js.configs.recommended,
    ...tseslint.configs.recommended,
    ...svelte.configs.recommended,
    {
        languageOptions: { globals: { ...globals.browser, ...globals.node } },
        rules: {
            // Browser tests and MapLibre's loose callback types still use `any`; typed test handles replace them.
            '@typescript-eslint/no-explicit-any': 'off',
            // A leading underscore marks a parameter a signature needs but the body does not.
            '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
            // Links are built by our own language-aware path helpers and prerendered.
            'svelte/no-navigation-without-resolve': 'off',
        },
    },
    {
        files: ['**/*.svelte', '**/*.svelte.ts'],
        languageOptions: { parserOptions: { parser: tseslint.parser } },
    },
    {
        files: ['gpx/**', 'website/**'],
        // Browser test pages assemble whole scenes and sit outside the layers.
        ignores: ['website/*/browser/**'],
        plugins: { local: { rules: { layers } } },
        rules: {
            'local/layers': ['error', { root, layers: layerOrder, aliases: { gpx: 'gpx' } }],
            // One folder is imported one way: relative paths, never the `$lib` alias of website/shell.
            'no-restricted-imports': [
                'error',
                { patterns: [{ regex: '^\\$lib(/|$)', message: 'Import website/shell by a relative path.' }] },
            ],
        },
    },
);
