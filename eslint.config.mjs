import path from 'node:path';
import { fileURLToPath } from 'node:url';
import js from '@eslint/js';
import svelte from 'eslint-plugin-svelte';
import globals from 'globals';
import tseslint from 'typescript-eslint';
import layers from './eslint/layers.mjs';
import { layerOrder } from './eslint/layer-order.mjs';

const root = path.dirname(fileURLToPath(import.meta.url));

// The help guides hold imports, their metadata and markup; the integration guides also run code once mounted.
const guides = 'website/site/help/guides/**/*.svelte';
const codeGuides = 'website/site/help/guides/*/integration.svelte';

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
        // Promises are awaited, or handed to `bestEffort` where dropping a failure is meant.
        files: ['**/*.ts', '**/*.svelte'],
        // The backend's and the fixture server's files are checked in their own tiers. The promise rules find
        // nothing to read in a markup guide (held so below), where the types would cost a program rebuild each.
        ignores: ['backend/**', 'tests/**', guides, `!${codeGuides}`],
        languageOptions: {
            parserOptions: {
                project: ['./website/tsconfig.json', './website/tsconfig.service-worker.json', './gpx/tsconfig.json'],
                tsconfigRootDir: root,
                extraFileExtensions: ['.svelte'],
            },
        },
        rules: {
            '@typescript-eslint/no-floating-promises': [
                'error',
                // It logs what fails and resolves either way.
                { allowForKnownSafeCalls: [{ from: 'file', name: 'bestEffort' }] },
            ],
            '@typescript-eslint/no-misused-promises': 'error',
            // With types the rule takes the file tree's nodes, documents that are stores too, and a store read
            // only to follow the language (`void $i18n`) for raw store reads.
            'svelte/require-store-reactive-access': 'off',
        },
    },
    {
        // No statement, call, condition, function, spread or type annotation, which the promise rules inspect.
        files: [guides],
        ignores: [codeGuides],
        rules: {
            'no-restricted-syntax': [
                'error',
                ...[
                    ':statement:not(ImportDeclaration, ExportNamedDeclaration, VariableDeclaration)',
                    ':expression:not(Identifier, Literal, SvelteLiteral, ObjectExpression)',
                    "VariableDeclaration[kind!='const']",
                    'Property > :not(Literal).value',
                    'SpreadElement',
                    'TSTypeAnnotation',
                ].map((selector) => ({
                    selector,
                    message: 'A help guide holds imports, its metadata and markup; code goes into a component.',
                })),
            ],
        },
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
