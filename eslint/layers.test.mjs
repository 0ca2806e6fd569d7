import { describe, it } from 'node:test';
import path from 'node:path';
import { RuleTester } from 'eslint';
import tseslint from 'typescript-eslint';
import layers from './layers.mjs';
import { layerOrder } from './layer-order.mjs';

RuleTester.describe = describe;
RuleTester.it = it;
RuleTester.itOnly = it.only;

const root = '/repo';
const options = [{ root, layers: layerOrder, aliases: { gpx: 'gpx' } }];
const tester = new RuleTester({ languageOptions: { parser: tseslint.parser } });
const file = (name) => path.join(root, name);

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
        {
            // a bare alias resolves to its folder
            filename: file('website/settings/build.ts'),
            code: "import { i18n } from '$lib/i18n';",
            options: [{ ...options[0], aliases: { $lib: 'website/shell' } }],
            errors: [{ messageId: 'upward' }],
        },
    ],
});
