import { describe, it } from 'node:test';
import path from 'node:path';
import { RuleTester } from 'eslint';
import svelte from 'eslint-plugin-svelte';
import tseslint from 'typescript-eslint';
import layers from './layers.mjs';
import { layerOrder } from './layer-order.mjs';

RuleTester.describe = describe;
RuleTester.it = it;
RuleTester.itOnly = it.only;

const root = '/repo';
const options = [{ root, layers: layerOrder, aliases: { gpx: 'gpx' } }];
const tester = new RuleTester({ languageOptions: { parser: tseslint.parser } });
const file = (/** @type {string} */ name) => path.join(root, name);
/**
 * A case in a routing tool (layer 5), reported with `messageId` when one is given.
 * @overload
 * @returns {(code: string) => import('eslint').RuleTester.ValidTestCase}
 */
/**
 * @overload
 * @param {string} messageId
 * @returns {(code: string) => import('eslint').RuleTester.InvalidTestCase}
 */
/** @param {string} [messageId] */
function inTools(messageId) {
    return (/** @type {string} */ code) => ({
        filename: file('website/tools/routing/panel.ts'),
        code,
        options,
        ...(messageId && { errors: [{ messageId }] }),
    });
}

tester.run('layers', layers, {
    valid: [
        // downwards, across folders of one layer, and within a folder
        { filename: file('website/editor/EditorPage.ts'), code: "import { map } from '../map/map-store';", options },
        {
            filename: file('website/tools/drawing/edits.ts'),
            code: "import { fileActions } from '../../store';",
            options,
        },
        { filename: file('website/planner/stages.ts'), code: "import { Tool } from '../tools/tool';", options },
        {
            filename: file('website/store/actions/files.ts'),
            code: "import { toast } from '../../shell/ports/toast';",
            options,
        },
        { filename: file('website/map/poi/layer.ts'), code: "export { x } from './overpass';", options },
        { filename: file('website/shell/units.ts'), code: "import { parseGPX } from 'gpx';", options },
        // packages and framework modules are not layers
        { filename: file('gpx/src/io.ts'), code: "import { produce } from 'immer';", options },
        { filename: file('website/routes/+layout.ts'), code: "import { page } from '$app/state';", options },
        // files outside every layer are not checked
        { filename: file('website/tests/browser/bed.ts'), code: "import { map } from '../../map/map-store';", options },
        // inside a layer, a folder imports the ones ranked before it, and folders of one rank each other
        { filename: file('website/site/pages/home.ts'), code: "import { Editor } from '../../editor/page';", options },
        { filename: file('website/cloud/trips.ts'), code: "import { db } from '../store/db';", options },
        { filename: file('website/shell/i18n.ts'), code: "import en from '../locales/en.json';", options },
        { filename: file('website/desktop/bridge.ts'), code: "import { a } from '../catalogue/tree';", options },
        { filename: file('website/catalogue/tree.ts'), code: "import { b } from '../desktop/bridge';", options },
        // every other form, downwards or to the folder itself
        ...[
            'const m = import(`./panels/${name}.ts`);',
            "const m = import('./panels/' + name);",
            'const m = import(`../../store/${name}`);',
            "const all = import.meta.glob('../../store/**/*.ts');",
            "const all = import.meta.glob(['./*.svelte', '!../../routes/**']);",
            "const w = new Worker(new URL('./slope.worker.ts', import.meta.url), { type: 'module' });",
            'const w = new Worker(new URL(`../../map/${name}.worker.ts`, import.meta.url));',
            'const golden = new URL(path, import.meta.url);',
            "const page = new URL('https://example.test/x', import.meta.url);",
            "type Store = typeof import('../../store/db');",
            "type Panel = import('./panel').Panel;",
            'const s = import(`@scope/pkg/${name}`);',
        ].map(inTools()),
    ],
    invalid: [
        {
            filename: file('website/store/ports/layer-catalogue.ts'),
            code: "import { basemapStyles } from '../../map/layers';",
            options,
            errors: [
                { messageId: 'upward', data: { from: 'website/store', fromLayer: 3, to: 'website/map', toLayer: 4 } },
            ],
        },
        {
            filename: file('website/shell/UnitValue.svelte.ts'),
            code: "import { appSettings } from '../store/settings/app-settings';",
            options,
            errors: [{ messageId: 'upward' }],
        },
        {
            filename: file('website/map/offline/index.ts'),
            code: "export * from '../../editor/tool';",
            options,
            errors: [{ messageId: 'upward' }],
        },
        {
            filename: file('website/tools/drawing/anchors.ts'),
            code: "export { Tool } from '../../editor/tool';\nconst panel = import('../../routes/+page.svelte');",
            options,
            errors: [{ messageId: 'upward' }, { messageId: 'upward' }],
        },
        {
            filename: file('gpx/src/elevation.ts'),
            code: "import { appSettings } from '../../website/store/settings/app-settings';",
            options,
            errors: [{ messageId: 'upward', data: { from: 'gpx', fromLayer: 0, to: 'website/store', toLayer: 3 } }],
        },
        // inside a layer, against the order the folders import each other in
        .../** @type {[name: string, code: string, to: string, layer: number][]} */ ([
            ['website/tools/drawing/edits.ts', "import { stages } from '../../planner/stages';", 'website/planner', 5],
            ['website/editor/page.ts', "export { home } from '../site/home';", 'website/site', 6],
            ['website/store/db.ts', "import type { Trip } from '../cloud/trips';", 'website/cloud', 3],
            ['website/locales/index.ts', "import { i18n } from '../shell/i18n';", 'website/shell', 2],
            ['website/shell/bridge.ts', "import { host } from '../desktop/host';", 'website/desktop', 2],
        ]).map(([name, code, to, layer]) => ({
            filename: file(name),
            code,
            options,
            errors: [{ messageId: 'sideways', data: { from: name.split('/').slice(0, 2).join('/'), to, layer } }],
        })),
        // every form of reaching a file reads its address
        ...[
            'const m = import(`../../routes/${name}.svelte`);',
            "const m = import('../../routes/' + name);",
            'const m = import(`../../r${name}`);',
            'const m = import(`../../${name}/page`);',
            'const m = import(`../..${name}`);',
            "const all = import.meta.glob('../../editor/**/*.svelte');",
            "const all = import.meta.glob(['./*.ts', '../../routes/*.svelte']);",
            "const all = import.meta.glob('../../{editor,routes}/*.ts');",
            "const w = new Worker(new URL('../../editor/slope.worker.ts', import.meta.url), { type: 'module' });",
            'const w = new SharedWorker(new URL(`../../editor/${name}.ts`, import.meta.url));',
            "const css = new URL('../../editor/style.css', import.meta.url);",
            "type Page = typeof import('../../editor/page');",
            "type Panel = import('../../editor/panel').Panel;",
            "import page = require('../../editor/page');",
            "export type { Panel } from '../../editor/panel';",
        ].map(inTools('upward')),
        // an address the rule cannot read is an error where code is loaded
        ...[
            'const m = import(name);',
            'const m = import(`${folder}/page`);',
            'const m = import(`/${name}`);',
            'const m = import(`..${name}`);',
            'const all = import.meta.glob(pattern);',
            'const all = import.meta.glob([`./${name}/*.ts`]);',
            'const w = new Worker(new URL(name, import.meta.url));',
        ].map(inTools('unread')),
        {
            // a bare alias resolves to its folder
            filename: file('website/settings/build.ts'),
            code: "import { i18n } from '$lib/i18n';",
            options: [{ ...options[0], aliases: { $lib: 'website/shell' } }],
            errors: [{ messageId: 'upward' }],
        },
    ],
});

// Components are read through their scripts, with the parser of ESLint's Svelte set.
const svelteParser = svelte.configs.base.find((config) => config.languageOptions)?.languageOptions?.parser;
new RuleTester({ languageOptions: { parser: svelteParser, parserOptions: { parser: tseslint.parser } } }).run(
    'layers in components',
    layers,
    {
        valid: [
            {
                filename: file('website/planner/Stages.svelte'),
                code: `<script lang="ts">\n    import { Tool } from '../tools/tool';\n</script>`,
                options,
            },
        ],
        invalid: [
            {
                filename: file('website/tools/Panel.svelte'),
                code: `<script lang="ts">\n    const stages = import('../planner/Stages.svelte');\n</script>`,
                options,
                errors: [{ messageId: 'sideways' }],
            },
        ],
    },
);
