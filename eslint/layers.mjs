// Layers of the document import only downwards: a module may import its own layer and the layers listed
// before it, never a later one. Inside a layer the folders are ranked too: a folder imports the ones listed
// before it, and folders grouped in one entry import each other. Files outside every layer (test beds, build
// configs) are not checked.
import path from 'node:path';
import { importReferences } from './import-addresses.mjs';

/**
 * @typedef {{ root: string, layers: (string | string[])[][], aliases?: Record<string, string> }} LayerOptions
 * `layers` lists folders (relative to `root`) from the lowest layer up, each layer's folders from the lowest
 * rank up; `aliases` maps a bare import prefix (such as `gpx` or `$lib`) to a folder.
 * @typedef {{ folder: string, name: string, level: number, rank: number }} LayerFolder
 * @typedef {import('./import-addresses.mjs').Address} Address
 */

/** @param {string} file @param {string} folder */
function inside(file, folder) {
    const relative = path.relative(folder, file);
    return relative === '' || (!relative.startsWith('..') && !path.isAbsolute(relative));
}

/** @param {string} file @param {LayerFolder[]} folders */
function layerOf(file, folders) {
    // The deepest folder wins, so a sub-folder can sit on a layer apart from its parent.
    /** @type {LayerFolder | undefined} */
    let best;
    for (const entry of folders) {
        if (inside(file, entry.folder) && (!best || entry.folder.length > best.folder.length)) best = entry;
    }
    return best;
}

/**
 * Where an address points: a path, or for a prefix the folder it ends in and the start of the names it may
 * go on with. Undefined for a package, and null when the rule cannot tell.
 * @param {Address} address @param {string} importer @param {string} root @param {Record<string, string>} aliases
 * @returns {{ path: string, partial?: string } | undefined | null}
 */
function resolveAddress(address, importer, root, aliases) {
    /** @param {string} base @param {string} rest */
    const at = (base, rest) => {
        if (address.exact) return { path: path.join(base, rest) };
        const cut = rest.lastIndexOf('/') + 1;
        const partial = rest.slice(cut);
        const dots = partial === '.' || partial === '..';
        return { path: path.join(base, rest.slice(0, cut), dots ? partial : ''), partial: dots ? '' : partial };
    };
    const { text } = address;
    if (text.startsWith('./') || text.startsWith('../')) return at(path.dirname(importer), text);
    for (const [prefix, folder] of Object.entries(aliases)) {
        if (text === prefix || text.startsWith(prefix + '/'))
            return at(path.join(root, folder), text.slice(prefix.length));
    }
    // A bare name is a package; a prefix that is empty or only dots could still become anything.
    return address.exact || /^[\w@$]/.test(text) ? undefined : null;
}

/**
 * The layer folders an address may reach: the one holding its path and, for a prefix, those below that path
 * whose names go on from it.
 * @param {{ path: string, partial?: string }} target @param {LayerFolder[]} folders
 */
function reachedFolders(target, folders) {
    const holder = layerOf(target.path, folders);
    const partial = target.partial;
    const below =
        partial === undefined
            ? []
            : folders.filter(
                  (entry) =>
                      entry !== holder &&
                      inside(entry.folder, target.path) &&
                      path.relative(target.path, entry.folder).startsWith(partial),
              );
    return holder ? [holder, ...below] : below;
}

/** @param {LayerOptions} options @returns {LayerFolder[]} */
function layerFolders(options) {
    return options.layers.flatMap((ranks, level) =>
        ranks.flatMap((names, rank) =>
            [names].flat().map((name) => ({ folder: path.join(options.root, name), name, level, rank })),
        ),
    );
}

/** @type {import('eslint').Rule.RuleModule} */
export default {
    meta: {
        type: 'problem',
        docs: { description: 'Layers import only downwards, and folders of a layer only those ranked below them' },
        schema: [
            {
                type: 'object',
                properties: {
                    root: { type: 'string' },
                    layers: {
                        type: 'array',
                        items: {
                            type: 'array',
                            items: { anyOf: [{ type: 'string' }, { type: 'array', items: { type: 'string' } }] },
                        },
                    },
                    aliases: { type: 'object', additionalProperties: { type: 'string' } },
                },
                required: ['root', 'layers'],
                additionalProperties: false,
            },
        ],
        messages: {
            upward: "'{{from}}' (layer {{fromLayer}}) must not import '{{to}}' (layer {{toLayer}}): layers import only downwards.",
            sideways:
                "'{{from}}' must not import '{{to}}': inside layer {{layer}}, a folder imports only the folders listed before it.",
            unread: 'The layer rule cannot tell where this address leads: spell it, or begin it with the folder it reads from.',
        },
    },
    create(context) {
        /** @type {LayerOptions} */
        const options = context.options[0];
        const folders = layerFolders(options);
        const importer = layerOf(context.filename, folders);
        if (!importer) return {};

        return importReferences(({ node, address }) => {
            const target = address && resolveAddress(address, context.filename, options.root, options.aliases ?? {});
            if (target === undefined && address) return;
            if (!target) {
                context.report({ node, messageId: 'unread' });
                return;
            }
            // Ranks order the folders as layers do, so the highest one reached decides.
            const imported = reachedFolders(target, folders).reduce(
                (/** @type {LayerFolder | undefined} */ high, entry) =>
                    !high || entry.level > high.level || (entry.level === high.level && entry.rank > high.rank)
                        ? entry
                        : high,
                undefined,
            );
            if (!imported || imported.level < importer.level) return;
            const from = importer.name;
            if (imported.level > importer.level) {
                const data = { from, fromLayer: importer.level, to: imported.name, toLayer: imported.level };
                context.report({ node, messageId: 'upward', data });
            } else if (imported.rank > importer.rank) {
                context.report({
                    node,
                    messageId: 'sideways',
                    data: { from, to: imported.name, layer: imported.level },
                });
            }
        });
    },
};
