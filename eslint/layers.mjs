// Layers of the document import only downwards: a module may import its own layer and the layers listed
// before it, never a later one. Files outside every layer (tests beds, build configs) are not checked.
import path from 'node:path';

/**
 * @typedef {{ root: string, layers: string[][], aliases?: Record<string, string> }} LayerOptions
 * `layers` lists folders (relative to `root`) from the lowest layer up; `aliases` maps a bare import prefix
 * (such as `gpx` or `$lib`) to a folder.
 */

/** @param {string} file @param {string} folder */
function inside(file, folder) {
    const relative = path.relative(folder, file);
    return relative === '' || (!relative.startsWith('..') && !path.isAbsolute(relative));
}

/** @param {string} file @param {{ folder: string, level: number }[]} folders */
function layerOf(file, folders) {
    // The deepest folder wins, so a sub-folder can sit on a layer apart from its parent.
    let best;
    for (const entry of folders) {
        if (inside(file, entry.folder) && (!best || entry.folder.length > best.folder.length)) best = entry;
    }
    return best;
}

/** @param {string} source @param {string} importer @param {string} root @param {Record<string, string>} aliases */
function resolveSource(source, importer, root, aliases) {
    if (source.startsWith('./') || source.startsWith('../')) return path.resolve(path.dirname(importer), source);
    for (const [prefix, folder] of Object.entries(aliases)) {
        if (source === prefix || source.startsWith(prefix + '/')) {
            return path.join(root, folder, source.slice(prefix.length));
        }
    }
    return undefined;
}

/** @type {import('eslint').Rule.RuleModule} */
export default {
    meta: {
        type: 'problem',
        docs: { description: 'Layers import only downwards' },
        schema: [
            {
                type: 'object',
                properties: {
                    root: { type: 'string' },
                    layers: { type: 'array', items: { type: 'array', items: { type: 'string' } } },
                    aliases: { type: 'object', additionalProperties: { type: 'string' } },
                },
                required: ['root', 'layers'],
                additionalProperties: false,
            },
        ],
        messages: {
            upward: "'{{from}}' (layer {{fromLayer}}) must not import '{{to}}' (layer {{toLayer}}): layers import only downwards.",
        },
    },
    create(context) {
        /** @type {LayerOptions} */
        const options = context.options[0];
        const folders = options.layers.flatMap((names, level) =>
            names.map((name) => ({ folder: path.join(options.root, name), name, level })),
        );
        const importer = layerOf(context.filename, folders);
        if (!importer) return {};

        /** @param {import('estree').Node} node @param {unknown} source */
        function check(node, source) {
            if (typeof source !== 'string') return;
            const target = resolveSource(source, context.filename, options.root, options.aliases ?? {});
            const imported = target && layerOf(target, folders);
            if (!imported || imported.level <= importer.level) return;
            context.report({
                node,
                messageId: 'upward',
                data: { from: importer.name, fromLayer: importer.level, to: imported.name, toLayer: imported.level },
            });
        }

        return {
            ImportDeclaration: (node) => check(node.source, node.source.value),
            ExportNamedDeclaration: (node) => node.source && check(node.source, node.source.value),
            ExportAllDeclaration: (node) => check(node.source, node.source.value),
            ImportExpression: (node) => node.source.type === 'Literal' && check(node.source, node.source.value),
        };
    },
};
