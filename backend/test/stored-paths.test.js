// A document's storage path and a journal entry's photo paths lie in the row's own project folder, on insert
// and on update: an editor of one project cannot point a row at a file of another project of the owner.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { newClient, signedIn, startBackend } from './support.js';

let backend;
let service;
let owner;
let editor;
let mine;
let theirs;

before(async () => {
    backend = await startBackend();
    service = newClient(backend, backend.serviceKey);
    owner = await signedIn(backend, 'owner@example.com');
    editor = await signedIn(backend, 'editor@example.com');
    const create = async (name) => (await owner.from('projects').insert({ name }).select().single()).data.id;
    mine = await create('Shared with the editor');
    theirs = await create('Owner only');
    await service.from('project_members').insert({ project_id: mine, user_id: editor.user.id, role: 'editor' });
});
after(() => backend?.stop());

const file = (project) => `${project}/${crypto.randomUUID()}-ticket.pdf`;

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
const TABLES = {
    documents: {
        insert: (path) =>
            editor.from('documents').insert({ project_id: mine, name: 'ticket.pdf', storage_path: path }).select(),
        update: (id, path) => editor.from('documents').update({ storage_path: path }).eq('id', id).select(),
        stored: async (id) =>
            (await service.from('documents').select('storage_path').eq('id', id)).data.map((r) => r.storage_path),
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
            (await service.from('journal_entries').select('photo_paths').eq('id', id)).data.flatMap(
                (r) => r.photo_paths,
            ),
    },
};

for (const [table, { insert, update, stored }] of Object.entries(TABLES)) {
    describe(table, () => {
        test('a path in the project folder is stored, on insert and on update', async () => {
            const { data, error } = await insert(file(mine));
            assert.equal(error, null);
            const changed = file(mine);
            assert.equal((await update(data[0].id, changed)).error, null);
            assert.ok((await stored(data[0].id)).includes(changed));
        });

        test('a path outside it is refused on insert', async () => {
            for (const [name, path] of Object.entries(OUTSIDE)) {
                const before = (await service.from(table).select('id').eq('project_id', mine)).data.length;
                const { error } = await insert(path());
                assert.equal(error?.code, '23514', name);
                assert.equal((await service.from(table).select('id').eq('project_id', mine)).data.length, before);
            }
        });

        test('a path outside it is refused on update', async () => {
            const { data } = await insert(file(mine));
            const kept = await stored(data[0].id);
            for (const [name, path] of Object.entries(OUTSIDE)) {
                const { error } = await update(data[0].id, path());
                assert.equal(error?.code, '23514', name);
                assert.deepEqual(await stored(data[0].id), kept, name);
            }
        });
    });
}
