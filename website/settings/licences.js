// The licence notice of the libraries built into the document, written beside the pages at build time
// ("/licences.txt", the footer's "Open-source licences"). It lists the packages whose files the build
// actually carries, so it follows the bundle rather than the lock file.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const noticeFile = /^(licen[cs]e|copying|notice)([-._].*)?$/i;

/**
 * The package folder a bundled file comes from, or nothing for the program's own files.
 * @param {string} file absolute path, possibly with a query or a bundler prefix
 */
export function packageFolderOf(file) {
    const path = file.replace(/^\0+/, '').replace(/\?.*$/, '');
    const at = path.lastIndexOf('/node_modules/');
    if (at < 0) return undefined;
    const rest = path.slice(at + '/node_modules/'.length).split('/');
    const depth = rest[0].startsWith('@') ? 2 : 1;
    if (rest.length <= depth) return undefined;
    return path.slice(0, at) + '/node_modules/' + rest.slice(0, depth).join('/');
}

/**
 * @param {unknown} license
 * @returns {string}
 */
function licenceName(license) {
    if (typeof license === 'string') return license;
    if (license && typeof license === 'object' && 'type' in license) return String(license.type);
    if (Array.isArray(license)) return license.map(licenceName).join(' OR ');
    return 'see the licence text';
}

/**
 * One entry of the notice: name, version, licence and the texts of the package's licence files.
 * @param {string} folder
 */
function packageEntry(folder) {
    const manifest = JSON.parse(readFileSync(join(folder, 'package.json'), 'utf8'));
    const texts = readdirSync(folder)
        .filter((name) => noticeFile.test(name))
        .sort()
        .map((name) => readFileSync(join(folder, name), 'utf8').trim());
    return {
        id: `${manifest.name}@${manifest.version}`,
        name: manifest.name,
        version: manifest.version,
        licence: licenceName(manifest.license ?? manifest.licenses),
        texts,
    };
}

/**
 * The notice for the bundled files given, one entry per package and version, sorted by name.
 * @param {Iterable<string>} files absolute paths of the modules and assets of the build
 * @returns {string}
 */
export function licenceNotice(files) {
    /** @type {Map<string, ReturnType<typeof packageEntry>>} */
    const entries = new Map();
    const seenFolders = new Set();
    for (const file of files) {
        const folder = packageFolderOf(file);
        if (!folder || seenFolders.has(folder)) continue;
        seenFolders.add(folder);
        if (!existsSync(join(folder, 'package.json'))) continue;
        const entry = packageEntry(folder);
        if (!entries.has(entry.id)) entries.set(entry.id, entry);
    }
    const sorted = [...entries.values()].sort((a, b) => a.name.localeCompare(b.name) || a.id.localeCompare(b.id));
    const sections = sorted.map(({ name, version, licence, texts }) =>
        [`${name} ${version}`, `Licence: ${licence}`, ...texts].join('\n\n'),
    );
    const rule = '\n\n' + '-'.repeat(72) + '\n\n';
    return (
        'Tramvale is built on these open-source libraries, each under its own licence.\n' +
        rule +
        sections.join(rule) +
        '\n'
    );
}
