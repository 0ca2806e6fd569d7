// A document's storage path and a journal entry's photo paths lie in the row's own project folder, on insert
// and on update: an editor of one project cannot point a row at a file of another project of the owner.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { data, newClient, signedIn, startBackend } from './support.js';

/** @type {import('./support.js').LocalBackend} */
let backend;
/** @type {import('./support.js').SupabaseClient} */
let service;
/** @type {import('./support.js').SignedInClient} */
let owner;
/** @type {import('./support.js').SignedInClient} */
let editor;
/** The id of a project shared with the editor. @type {string} */
let mine;
/** The id of a project only the owner belongs to. @type {string} */
let theirs;

before(async () => {
    backend = await startBackend();
    service = newClient(backend, backend.serviceKey);
    owner = await signedIn(backend, 'owner@example.com');
    editor = await signedIn(backend, 'editor@example.com');
    const create = async (/** @type {string} */ name) =>
        (await data(owner.from('projects').insert({ name }).select().single())).id;
    mine = await create('Shared with the editor');
    theirs = await create('Owner only');
    await service.from('project_members').insert({ project_id: mine, user_id: editor.user.id, role: 'editor' });
});
after(() => backend?.stop());

const file = (/** @type {string} */ project) => `${project}/${crypto.randomUUID()}-ticket.pdf`;

// Paths outside the row's project folder, or not naming a file inside it.
const OUTSIDE = {
    'another project': () => file(theirs),
    'climbing out of the folder': () => `${mine}/../${theirs}/${crypto.randomUUID()}-ticket.pdf`,
    'a dot folder': () => `${mine}/./x.pdf`,
    'an empty folder': () => `${mine}//x.pdf`,
    'the folder itself': () => mine,
    'the folder with a slash': () => `${mine}/`,
    'the project deeper in the path': () => `x/${mine}/y.pdf`,
    'a project id as prefix only': () => `${mine}0/y.pdf`,
};

// Each table: insert a row with the path, and change a stored row's path, as the editor.
/** @typedef {import('./support.js').Answer} Answer */
/**
 * @type {Record<string, { insert: (path: string) => PromiseLike<Answer>, update: (id: string, path: string) => PromiseLike<Answer>, stored: (id: string) => Promise<string[]> }>}
 */
const TABLES = {
    documents: {
        insert: (path) =>
            editor.from('documents').insert({ project_id: mine, name: 'ticket.pdf', storage_path: path }).select(),
        update: (id, path) => editor.from('documents').update({ storage_path: path }).eq('id', id).select(),
        stored: async (id) =>
            (await data(service.from('documents').select('storage_path').eq('id', id))).map((r) => r.storage_path),
    },
    journal_entries: {
        insert: (path) =>
            editor
                .from('journal_entries')
                .insert({ project_id: mine, text: 'day', photo_paths: [file(mine), path] })
                .select(),
        update: (id, path) =>
            editor
                .from('journal_entries')
                .update({ photo_paths: [path] })
                .eq('id', id)
                .select(),
        stored: async (id) =>
            (await data(service.from('journal_entries').select('photo_paths').eq('id', id))).flatMap(
                (r) => r.photo_paths,
            ),
    },
};

for (const [table, { insert, update, stored }] of Object.entries(TABLES)) {
    describe(table, () => {
        test('a path in the project folder is stored, on insert and on update', async () => {
            const { data: rows, error } = await insert(file(mine));
            assert.equal(error, null);
            const changed = file(mine);
            assert.equal((await update(rows[0].id, changed)).error, null);
            assert.ok((await stored(rows[0].id)).includes(changed));
        });

        test('a path outside it is refused on insert', async () => {
            for (const [name, path] of Object.entries(OUTSIDE)) {
                const before = (await data(service.from(table).select('id').eq('project_id', mine))).length;
                const { error } = await insert(path());
                assert.equal(error?.code, '23514', name);
                assert.equal((await data(service.from(table).select('id').eq('project_id', mine))).length, before);
            }
        });

        test('a path outside it is refused on update', async () => {
            const { data: rows } = await insert(file(mine));
            const kept = await stored(rows[0].id);
            for (const [name, path] of Object.entries(OUTSIDE)) {
                const { error } = await update(rows[0].id, path());
                assert.equal(error?.code, '23514', name);
                assert.deepEqual(await stored(rows[0].id), kept, name);
            }
        });
    });
}
