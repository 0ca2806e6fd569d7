// Every form by which a module reaches another file, and the address each one names. An address is either
// exact (a whole path) or a prefix: the fixed start of a template, a concatenation or a glob, which the
// bundler completes with names of one folder level.

/**
 * @typedef {{ text: string, exact: boolean }} Address
 * @typedef {{ node: import('estree').Node, address: Address | undefined }} Reference
 * `address` is undefined when nothing of it can be read.
 */

/** @param {any} node @returns {boolean} */
function isImportMeta(node) {
    return node?.type === 'MetaProperty' && node.meta.name === 'import' && node.property.name === 'meta';
}

/** @param {any} node @returns {boolean} */
function isImportMetaUrl(node) {
    return (
        node?.type === 'MemberExpression' &&
        isImportMeta(node.object) &&
        !node.computed &&
        node.property.type === 'Identifier' &&
        node.property.name === 'url'
    );
}

/** The address an expression spells, as far as its fixed start goes. @param {any} node @returns {Address | undefined} */
export function addressOf(node) {
    if (node.type === 'Literal') return typeof node.value === 'string' ? { text: node.value, exact: true } : undefined;
    if (node.type === 'TemplateLiteral') {
        const start = node.quasis[0].value.cooked ?? '';
        return { text: start, exact: node.expressions.length === 0 };
    }
    if (node.type === 'BinaryExpression' && node.operator === '+') {
        const left = addressOf(node.left);
        if (!left || !left.exact) return left;
        const right = addressOf(node.right);
        return { text: left.text + (right?.text ?? ''), exact: Boolean(right?.exact) };
    }
    return undefined;
}

/** The fixed start of a glob pattern, or undefined for a pattern that only leaves files out. @param {string} pattern */
function globAddress(pattern) {
    if (pattern.startsWith('!')) return undefined;
    const special = pattern.search(/[*?[\]{}()]/);
    if (special < 0) return { text: pattern, exact: true };
    // An extglob such as `@(a|b)` begins one character before its parenthesis.
    return { text: pattern.slice(0, special).replace(/[@+!]$/, ''), exact: false };
}

/** @param {any} node @returns {Reference[]} */
function globReferences(node) {
    const [patterns] = node.arguments;
    const items = patterns?.type === 'ArrayExpression' ? patterns.elements : [patterns];
    return items.flatMap((/** @type {import('estree').Expression | import('estree').SpreadElement | null} */ item) => {
        const spelled = item && addressOf(item);
        if (!spelled || !spelled.exact) return [{ node: item ?? node, address: undefined }];
        const address = globAddress(spelled.text);
        return address ? [{ node: item, address }] : [];
    });
}

/** A URL relative to the module names a file beside it even without `./`. @param {Address} address */
function asRelativeUrl(address) {
    if (/^([a-z][a-z0-9+.-]*:|\/)/i.test(address.text)) return undefined;
    if (address.text.startsWith('./') || address.text.startsWith('../')) return address;
    return { ...address, text: './' + address.text };
}

/**
 * Calls `report` for every reference of a module: static imports and re-exports (type-only ones too), type
 * imports `import('…')`, `import x = require('…')`, `import()`, `import.meta.glob`, and `new URL(…,
 * import.meta.url)`, which is also how workers are started.
 * @param {(reference: Reference) => void} report
 * @returns {import('eslint').Rule.RuleListener}
 */
export function importReferences(report) {
    /** @param {any} source */
    const fromSource = (source) => report({ node: source, address: addressOf(source) });
    return {
        ImportDeclaration: (node) => fromSource(node.source),
        ExportNamedDeclaration: (node) => node.source && fromSource(node.source),
        ExportAllDeclaration: (node) => fromSource(node.source),
        ImportExpression: (node) => fromSource(node.source),
        /** @param {any} node */
        TSImportType: (node) => fromSource(node.source),
        /** @param {any} node */
        TSExternalModuleReference: (node) => fromSource(node.expression),
        CallExpression(node) {
            const callee = /** @type {any} */ (node.callee);
            if (callee.type === 'MemberExpression' && isImportMeta(callee.object) && callee.property.name === 'glob') {
                globReferences(node).forEach(report);
            }
        },
        NewExpression(node) {
            const [address, base] = /** @type {any[]} */ (node.arguments);
            if (node.callee.type !== 'Identifier' || node.callee.name !== 'URL' || !isImportMetaUrl(base)) return;
            const parent = /** @type {any} */ (node).parent;
            const startsWorker =
                parent?.type === 'NewExpression' &&
                parent.arguments[0] === node &&
                ['Worker', 'SharedWorker'].includes(parent.callee.name);
            const spelled = addressOf(address);
            if (!spelled) {
                // A URL computed at run time names data; a worker's script must be one the bundler can see.
                if (startsWorker) report({ node: address, address: undefined });
                return;
            }
            const relative = asRelativeUrl(spelled);
            if (relative) report({ node: address, address: relative });
        },
    };
}
