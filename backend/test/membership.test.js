// Membership comes only from creating a new project and from invitations: every write shape the client
// library can send, by every kind of account that is not an owner, leaves an existing project and its
// members as they were (read back with the service role).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { data as rows, newClient, signedIn, startBackend } from './support.js';

/** @typedef {import('./support.js').SupabaseClient} SupabaseClient */
/** @typedef {import('./support.js').Answer} Answer */

/** @type {import('./support.js').LocalBackend} */
let backend;
/** @type {import('./support.js').SupabaseClient} */
let service;
/** @type {Record<string, import('./support.js').SignedInClient>} */
const clients = {};

before(async () => {
    backend = await startBackend();
    service = newClient(backend, backend.serviceKey);
    for (const name of ['owner', 'editor', 'viewer', 'former', 'outsider'])
        clients[name] = await signedIn(backend, `${name}@example.com`);
});
after(() => backend?.stop());

const uid = (/** @type {string} */ name) => clients[name].user.id;

/**
 * A project of the owner with an editor, a viewer and a former viewer who left; a template when asked.
 * @param {boolean} template
 */
async function seeded(template) {
    const project = await rows(clients.owner.from('projects').insert({ name: 'Kept' }).select().single());
    await rows(
        service.from('project_members').insert([
            { project_id: project.id, user_id: uid('editor'), role: 'editor' },
            { project_id: project.id, user_id: uid('viewer'), role: 'viewer' },
            { project_id: project.id, user_id: uid('former'), role: 'viewer' },
        ]),
    );
    await rows(
        clients.former
            .from('project_members')
            .delete()
            .match({ project_id: project.id, user_id: uid('former') }),
    );
    if (template) await rows(clients.owner.from('projects').update({ is_template: true }).eq('id', project.id));
    return project.id;
}

/** The project row and its members as the service role sees them. @param {string} id */
async function stateOf(id) {
    const [project] = await rows(
        service.from('projects').select('name, description, is_template, created_by, created_at').eq('id', id),
    );
    const members = await rows(
        service.from('project_members').select('user_id, role').eq('project_id', id).order('user_id'),
    );
    return { project, members };
}

// Each shape writes the project `id` with `row` fields; `fresh` is a new id the shapes with a bulk array add.
/** @type {Record<string, (client: SupabaseClient, row: Record<string, unknown>, fresh: string) => PromiseLike<Answer>>} */
const SHAPES = {
    insert: (c, row) => c.from('projects').insert(row),
    'insert, select': (c, row) => c.from('projects').insert(row).select(),
    'upsert (merge)': (c, row) => c.from('projects').upsert(row),
    'upsert (merge), select': (c, row) => c.from('projects').upsert(row).select(),
    'upsert, ignoreDuplicates': (c, row) => c.from('projects').upsert(row, { ignoreDuplicates: true }),
    'upsert, ignoreDuplicates, select': (c, row) => c.from('projects').upsert(row, { ignoreDuplicates: true }).select(),
    'upsert, onConflict id': (c, row) => c.from('projects').upsert(row, { onConflict: 'id' }),
    'upsert, onConflict id, ignoreDuplicates, select single': (c, row) =>
        c.from('projects').upsert(row, { onConflict: 'id', ignoreDuplicates: true }).select().maybeSingle(),
    'upsert, defaultToNull false': (c, row) => c.from('projects').upsert(row, { defaultToNull: false }),
    'bulk upsert, ignoreDuplicates': (c, row, fresh) =>
        c.from('projects').upsert([{ ...row, id: fresh }, row], { ignoreDuplicates: true }),
    'bulk upsert (merge), select': (c, row, fresh) =>
        c
            .from('projects')
            .upsert([row, { ...row, id: fresh }])
            .select(),
    'bulk insert, select': (c, row, fresh) =>
        c
            .from('projects')
            .insert([{ ...row, id: fresh }, row])
            .select(),
};

// Fields sent with the existing id: a plain rename, and one that also claims the project.
/** @type {Record<string, (actor: string) => Record<string, unknown>>} */
const ROWS = {
    rename: () => ({ name: 'Taken' }),
    claim: (actor) => ({ name: 'Taken', created_by: uid(actor), is_template: false, description: 'mine' }),
};

// The outsider, the viewer and the former member try a private project; the visitor a template.
/** @type {[actor: string, template: boolean][]} */
const ACTORS = [
    ['outsider', false],
    ['visitor', true],
    ['viewer', false],
    ['former', false],
];

describe('no write shape takes an existing project', () => {
    for (const [shape, write] of Object.entries(SHAPES)) {
        test(shape, async () => {
            for (const [actor, template] of ACTORS) {
                for (const [kind, fields] of Object.entries(ROWS)) {
                    const client = clients[actor === 'visitor' ? 'outsider' : actor];
                    const id = await seeded(template);
                    const before = await stateOf(id);
                    const fresh = crypto.randomUUID();
                    const answer = await write(
                        client,
                        { id, ...fields(actor === 'visitor' ? 'outsider' : actor) },
                        fresh,
                    );
                    const label = `${actor}, ${kind}`;
                    assert.deepEqual(await stateOf(id), before, label);
                    // Whatever came back is never the existing project as if the caller had written it.
                    const back = [answer.data ?? []].flat();
                    assert.ok(
                        back.every((/** @type {{ id: string }} */ p) => p.id !== id),
                        `${label}: ${JSON.stringify(answer.data)}`,
                    );
                    // A new project in the same request is the caller's own, and only that one.
                    const created = await stateOf(fresh);
                    if (created.project)
                        assert.deepEqual(created.members, [{ user_id: client.user.id, role: 'owner' }], label);
                }
            }
        });
    }
});

describe('new projects', () => {
    test('every shape makes the creator the only owner of each new project, and reads it back', async () => {
        for (const [shape, write] of Object.entries(SHAPES)) {
            const client = clients.outsider;
            const id = crypto.randomUUID();
            const fresh = crypto.randomUUID();
            const { error } = await write(client, { id, name: 'New' }, fresh);
            assert.equal(error, null, shape);
            for (const made of shape.startsWith('bulk') ? [id, fresh] : [id]) {
                const { project, members } = await stateOf(made);
                assert.equal(project.created_by, client.user.id, shape);
                assert.deepEqual(members, [{ user_id: client.user.id, role: 'owner' }], shape);
            }
        }
        const made = await rows(clients.outsider.from('projects').insert({ name: 'Plain' }).select().single());
        assert.equal(made.created_by, uid('outsider'));
    });

    test('a member who writes the project again keeps the members, the creator and the template switch', async () => {
        const id = await seeded(false);
        const before = await stateOf(id);
        await rows(clients.editor.from('projects').upsert({ id, name: 'Renamed', created_by: uid('editor') }));
        const after = await stateOf(id);
        assert.equal(after.project.name, 'Renamed');
        assert.equal(after.project.created_by, uid('owner'));
        assert.deepEqual(after.members, before.members);
        const switched = await clients.editor.from('projects').upsert({ id, name: 'Renamed', is_template: true });
        assert.equal(switched.error?.code, '42501');
        assert.equal((await stateOf(id)).project.is_template, false);
    });
});

describe('other tables that hold membership', () => {
    /** @param {string} id @param {string} actor @param {string} role */
    const memberRow = (id, actor, role) => ({ project_id: id, user_id: uid(actor), role });
    /** @type {[name: string, actor: string, write: (client: SupabaseClient, id: string) => PromiseLike<Answer>][]} */
    const CASES = [
        [
            'outsider joins by upsert',
            'outsider',
            (c, id) => c.from('project_members').upsert(memberRow(id, 'outsider', 'owner')),
        ],
        [
            'outsider joins by upsert, ignoreDuplicates',
            'outsider',
            (c, id) =>
                c.from('project_members').upsert(memberRow(id, 'outsider', 'viewer'), { ignoreDuplicates: true }),
        ],
        [
            'viewer promotes itself by upsert on its own row',
            'viewer',
            (c, id) =>
                c
                    .from('project_members')
                    .upsert(memberRow(id, 'viewer', 'owner'), { onConflict: 'project_id,user_id' })
                    .select(),
        ],
        [
            'former member rejoins by bulk upsert',
            'former',
            (c, id) =>
                c
                    .from('project_members')
                    .upsert([memberRow(id, 'former', 'editor'), memberRow(id, 'viewer', 'owner')], {
                        onConflict: 'project_id,user_id',
                    }),
        ],
        [
            'editor invites itself as owner',
            'editor',
            (c, id) =>
                c
                    .from('project_invitations')
                    .upsert(
                        { project_id: id, email: 'editor@example.com', role: 'owner' },
                        { onConflict: 'project_id,email' },
                    ),
        ],
        [
            'viewer raises the role of a pending invitation',
            'viewer',
            (c, id) =>
                c
                    .from('project_invitations')
                    .upsert(
                        { project_id: id, email: 'later@example.com', role: 'editor' },
                        { onConflict: 'project_id,email' },
                    ),
        ],
    ];

    for (const [name, actor, write] of CASES) {
        test(name, async () => {
            const id = await seeded(false);
            await rows(
                clients.owner
                    .from('project_invitations')
                    .insert({ project_id: id, email: 'later@example.com', role: 'viewer' }),
            );
            const invitations = () =>
                rows(service.from('project_invitations').select('email, role').eq('project_id', id).order('email'));
            const before = { ...(await stateOf(id)), invitations: await invitations() };
            await write(clients[actor], id);
            await clients[actor].rpc('accept_invitations');
            assert.deepEqual({ ...(await stateOf(id)), invitations: await invitations() }, before);
        });
    }
});
