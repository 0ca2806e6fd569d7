// The access rules, actor by operation, through the pinned client library against the real server. Every
// case runs on fresh projects: P (private) for members, outsiders and anon; T (shared as a template) for the
// template visitor. "allowed" means the operation took effect, as the row rules refuse many writes silently.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { data as rows, gpxBlob, newClient, signedIn, startBackend } from './support.js';

/**
 * An actor's client; every actor but anon is signed in.
 * @typedef {import('./support.js').SupabaseClient & { user?: import('@supabase/supabase-js').User }} Client
 */
/** @typedef {Awaited<ReturnType<typeof seededProject>>} World */
/**
 * An operation of the matrix: true when it took effect for the actor.
 * @typedef {((client: Client, world: World, template: boolean, actor: string) => Promise<boolean>) & { readOnly?: boolean }} Operation
 */

const ACTORS = ['owner', 'editor', 'viewer', 'outsider', 'visitor', 'anon'];

/** @type {import('./support.js').LocalBackend} */
let backend;
/** @type {import('./support.js').SupabaseClient} */
let service;
/** @type {Record<string, Client>} */
const clients = {};
/** The seeded project of each kind, by "true" for the template, for operations that change nothing. @type {Record<string, World>} */
const shared = {};

before(async () => {
    backend = await startBackend();
    service = newClient(backend, backend.serviceKey);
    for (const actor of ACTORS.slice(0, 5)) clients[actor] = await signedIn(backend, `${actor}@example.com`);
    clients.anon = newClient(backend);
    shared[`${false}`] = await seededProject(false);
    shared[`${true}`] = await seededProject(true);
});
after(() => backend?.stop());

/** @param {{ error: { message: string } | null }} answer */
const ok = ({ error }) => {
    if (error) throw new Error(error.message);
};
/** @param {string} actor */
const uid = (actor) => {
    const { user } = clients[actor];
    if (!user) throw new Error(`${actor} is not signed in`);
    return user.id;
};
const someoneElse = (/** @type {string} */ actor) => uid(actor === 'editor' ? 'viewer' : 'editor');

/**
 * A project of the owner with editor and viewer, one row in every table and a file in each bucket.
 * @param {boolean} template
 */
async function seededProject(template) {
    const owner = clients.owner;
    const project = await rows(
        owner
            .from('projects')
            .insert({ name: template ? 'T' : 'P' })
            .select()
            .single(),
    );
    const id = project.id;
    ok(
        await service.from('project_members').insert([
            { project_id: id, user_id: uid('editor'), role: 'editor' },
            { project_id: id, user_id: uid('viewer'), role: 'viewer' },
        ]),
    );
    const routeId = crypto.randomUUID();
    const gpxPath = `${id}/${routeId}.gpx`;
    ok(await owner.storage.from('gpx').upload(gpxPath, await gpxBlob(), { upsert: true }));
    ok(await owner.from('routes').insert({ id: routeId, project_id: id, name: 'R', gpx_path: gpxPath }));
    const stage = await rows(
        owner.from('stages').insert({ project_id: id, position: 1, title: 'S' }).select().single(),
    );
    ok(await owner.from('stops').insert({ project_id: id, stage_id: stage.id, kind: 'meal', name: 'Lunch' }));
    ok(await owner.from('budget_items').insert({ project_id: id, category: 'food', label: 'B' }));
    ok(await owner.from('checklist_items').insert({ project_id: id, list_name: 'L', label: 'C', position: 1 }));
    const docPath = `${id}/${crypto.randomUUID()}-ticket.pdf`;
    ok(await owner.storage.from('documents').upload(docPath, new Blob(['%PDF-1.4'], { type: 'application/pdf' })));
    ok(
        await owner
            .from('documents')
            .insert({ project_id: id, name: 'ticket.pdf', storage_path: docPath, size_bytes: 8 }),
    );
    ok(await owner.from('journal_entries').insert({ project_id: id, text: 'Day one' }));
    ok(await owner.from('project_invitations').insert({ project_id: id, email: 'later@example.com', role: 'viewer' }));
    if (template) ok(await owner.from('projects').update({ is_template: true }).eq('id', id));
    return { id, routeId, gpxPath, docPath, stageId: stage.id };
}

// Operations that change nothing share one seeded project of each kind instead of seeding their own.
/** @param {Operation} operation */
const reading = (operation) => Object.assign(operation, { readOnly: true });
// A refused read is an error (no grant) or an empty answer (row rules).
const readable = async (/** @type {PromiseLike<import('./support.js').Answer>} */ query) =>
    ((await query).data ?? []).length > 0;
const seen = (/** @type {string} */ table) =>
    reading((c, w) => readable(c.from(table).select('*').eq('project_id', w.id)));
/** @param {string} table @param {string} projectId */
const counted = async (table, projectId) =>
    (await rows(service.from(table).select('id').eq('project_id', projectId))).length;
/** @param {string} projectId @param {string} userId */
const roleOf = async (projectId, userId) =>
    (await rows(service.from('project_members').select('role').match({ project_id: projectId, user_id: userId })))[0]
        ?.role ?? null;
/** @param {string} table @param {(world: World) => object} row @returns {Operation} */
const inserted = (table, row) => async (c, w) => {
    const before = await counted(table, w.id);
    await c.from(table).insert({ project_id: w.id, ...row(w) });
    return (await counted(table, w.id)) > before;
};

// Expected answers, in the order of ACTORS: Y allowed, N refused, - not applicable.
/** @type {[name: string, expected: string, operation: Operation][]} */
const MATRIX = [
    ['read project', 'YYYNYN', reading((c, w) => readable(c.from('projects').select('id').eq('id', w.id)))],
    ['read routes', 'YYYNYN', seen('routes')],
    ['read stages', 'YYYNYN', seen('stages')],
    ['read stops', 'YYYNYN', seen('stops')],
    ['read budget items', 'YYYNYN', seen('budget_items')],
    ['read checklist items', 'YYYNYN', seen('checklist_items')],
    ['read documents', 'YYYNYN', seen('documents')],
    ['read journal entries', 'YYYNYN', seen('journal_entries')],
    ['read member list', 'YYYNYN', seen('project_members')],
    ['read invitations', 'YNNNNN', seen('project_invitations')],
    [
        'read the profile of a member of this project only',
        'YYYNYN',
        async (c, w) => {
            const member = await signedIn(backend, `member-${crypto.randomUUID()}@example.com`);
            ok(
                await service
                    .from('project_members')
                    .insert({ project_id: w.id, user_id: member.user.id, role: 'viewer' }),
            );
            return readable(c.from('profiles').select('id, display_name').eq('id', member.user.id));
        },
    ],
    [
        'write routes',
        'YYNNNN',
        inserted('routes', (w) => {
            const id = crypto.randomUUID();
            return { id, name: 'New', gpx_path: `${w.id}/${id}.gpx` };
        }),
    ],
    ['write stages', 'YYNNNN', inserted('stages', () => ({ position: 2, title: 'S2' }))],
    ['write stops', 'YYNNNN', inserted('stops', (w) => ({ stage_id: w.stageId, kind: 'rest' }))],
    ['write budget items', 'YYNNNN', inserted('budget_items', () => ({ label: 'B2' }))],
    ['write checklist items', 'YYNNNN', inserted('checklist_items', () => ({ label: 'C2' }))],
    ['write documents', 'YYNNNN', inserted('documents', (w) => ({ name: 'x', storage_path: `${w.id}/x` }))],
    ['write journal entries', 'YYNNNN', inserted('journal_entries', () => ({ text: 'Day two' }))],
    [
        'update a trip row',
        'YYNNNN',
        async (c, w) => {
            await c.from('budget_items').update({ label: 'changed' }).eq('project_id', w.id);
            return (
                (await rows(service.from('budget_items').select('label').eq('project_id', w.id)))[0].label === 'changed'
            );
        },
    ],
    [
        'delete a journal entry',
        'YYNNNN',
        async (c, w) => {
            await c.from('journal_entries').delete().eq('project_id', w.id);
            return (await counted('journal_entries', w.id)) === 0;
        },
    ],
    [
        'rename the project',
        'YYNNNN',
        async (c, w) => {
            await c.from('projects').update({ name: 'Renamed' }).eq('id', w.id);
            return (await rows(service.from('projects').select('name').eq('id', w.id)))[0].name === 'Renamed';
        },
    ],
    [
        'switch is_template',
        'YNNNNN',
        async (c, w, template) => {
            await c.from('projects').update({ is_template: !template }).eq('id', w.id);
            return (
                (await rows(service.from('projects').select('is_template').eq('id', w.id)))[0].is_template !== template
            );
        },
    ],
    [
        'invite',
        'YNNNNN',
        async (c, w) => {
            await c
                .from('project_invitations')
                .upsert(
                    { project_id: w.id, email: 'new@example.com', role: 'editor' },
                    { onConflict: 'project_id,email' },
                );
            return (await counted('project_invitations', w.id)) === 2;
        },
    ],
    [
        'invite as owner',
        'NNNNNN',
        async (c, w) => {
            await c
                .from('project_invitations')
                .upsert(
                    { project_id: w.id, email: 'boss@example.com', role: 'owner' },
                    { onConflict: 'project_id,email' },
                );
            return (await counted('project_invitations', w.id)) === 2;
        },
    ],
    [
        'add a member directly',
        'NNNNNN',
        async (c, w) => {
            await c.from('project_members').insert({ project_id: w.id, user_id: uid('outsider'), role: 'viewer' });
            return (await roleOf(w.id, uid('outsider'))) !== null;
        },
    ],
    [
        'change a role',
        'YNNNNN',
        async (c, w) => {
            await c
                .from('project_members')
                .update({ role: 'editor' })
                .match({ project_id: w.id, user_id: uid('viewer') });
            return (await roleOf(w.id, uid('viewer'))) === 'editor';
        },
    ],
    [
        'promote itself',
        '-NNNNN',
        async (c, w, _t, actor) => {
            await c
                .from('project_members')
                .update({ role: 'owner' })
                .match({ project_id: w.id, user_id: c.user?.id ?? uid('owner') });
            return actor !== 'anon' && (await roleOf(w.id, uid(actor))) === 'owner';
        },
    ],
    [
        'remove another member',
        'YNNNNN',
        async (c, w, _t, actor) => {
            const other = actor === 'viewer' ? uid('editor') : uid('viewer');
            await c.from('project_members').delete().match({ project_id: w.id, user_id: other });
            return (await roleOf(w.id, other)) === null;
        },
    ],
    [
        'leave',
        'NYY---',
        async (c, w, _t, actor) => {
            await c
                .from('project_members')
                .delete()
                .match({ project_id: w.id, user_id: uid(actor) });
            return (await roleOf(w.id, uid(actor))) === null;
        },
    ],
    [
        'delete the project',
        'YNNNNN',
        async (c, w) => {
            await c.from('projects').delete().eq('id', w.id);
            return (await rows(service.from('projects').select('id').eq('id', w.id))).length === 0;
        },
    ],
    [
        'move a route to another project',
        'NNNNNN',
        async (c, w, _t, actor) => {
            if (actor === 'anon') return false;
            const other = await rows(clients.owner.from('projects').insert({ name: 'Other' }).select().single());
            if (actor !== 'owner')
                ok(
                    await service
                        .from('project_members')
                        .insert({ project_id: other.id, user_id: uid(actor), role: 'owner' }),
                );
            await c.from('routes').update({ project_id: other.id }).eq('id', w.routeId);
            return (
                (await rows(service.from('routes').select('project_id').eq('id', w.routeId)))[0].project_id === other.id
            );
        },
    ],
    [
        'forge a journal author',
        'NNNNNN',
        async (c, w, _t, actor) => {
            await c.from('journal_entries').insert({ project_id: w.id, text: 'forged', author: someoneElse(actor) });
            const forged = await rows(
                service.from('journal_entries').select('author').match({ project_id: w.id, text: 'forged' }),
            );
            return forged.some((r) => r.author === someoneElse(actor));
        },
    ],
    [
        'forge a project creator',
        'NNNNNN',
        async (c, _w, _t, actor) => {
            const { data } = await c
                .from('projects')
                .insert({ name: 'Mine', created_by: someoneElse(actor) })
                .select()
                .maybeSingle();
            return data?.created_by === someoneElse(actor);
        },
    ],
    [
        'upload a route file',
        'YYNNNN',
        async (c, w) =>
            !(
                await c.storage
                    .from('gpx')
                    .upload(`${w.id}/${crypto.randomUUID()}.gpx`, await gpxBlob(), { upsert: true })
            ).error,
    ],
    [
        'upload outside a project',
        'NNNNNN',
        async (c) =>
            !(await c.storage.from('gpx').upload(`${crypto.randomUUID()}/x.gpx`, await gpxBlob(), { upsert: true }))
                .error,
    ],
    [
        'download a route file',
        'YYYNYN',
        reading(async (c, w) => !(await c.storage.from('gpx').download(w.gpxPath)).error),
    ],
    [
        'download a document',
        'YYYNNN',
        reading(async (c, w) => !(await c.storage.from('documents').download(w.docPath)).error),
    ],
    [
        'sign document addresses',
        'YYYNNN',
        reading(async (c, w) => {
            const { data } = await c.storage.from('documents').createSignedUrls([w.docPath], 3600);
            return Boolean(data?.[0]?.signedUrl);
        }),
    ],
    [
        'remove a route file',
        'YYNNNN',
        async (c, w) => {
            await c.storage.from('gpx').remove([w.gpxPath]);
            return !(await service.storage.from('gpx').download(w.gpxPath)).error === false;
        },
    ],
    [
        'duplicate the project',
        'YYYNYN',
        async (c, w) => !(await c.rpc('duplicate_project', { p_project: w.id, p_name: 'Copy' })).error,
    ],
];

for (const [name, expected, operation] of MATRIX) {
    test(name, async () => {
        /** @type {Record<string, string>} */
        const results = {};
        for (const [i, actor] of ACTORS.entries()) {
            if (expected[i] === '-') continue;
            const template = actor === 'visitor';
            const world = operation.readOnly ? shared[`${template}`] : await seededProject(template);
            results[actor] = (await operation(clients[actor], world, template, actor)) ? 'Y' : 'N';
        }
        const got = ACTORS.map((a, i) => (expected[i] === '-' ? '-' : results[a])).join('');
        assert.equal(got, expected, `${name}: ${ACTORS.join(' ')}`);
    });
}

test('the last owner cannot leave; with a second owner it can', async () => {
    const w = await seededProject(false);
    const { error } = await clients.owner
        .from('project_members')
        .delete()
        .match({ project_id: w.id, user_id: uid('owner') });
    assert.match(error?.message ?? '', /at least one owner/);
    ok(
        await clients.owner
            .from('project_members')
            .update({ role: 'owner' })
            .match({ project_id: w.id, user_id: uid('editor') }),
    );
    ok(
        await clients.owner
            .from('project_members')
            .delete()
            .match({ project_id: w.id, user_id: uid('owner') }),
    );
    assert.equal(await roleOf(w.id, uid('owner')), null);
});

test("accept_invitations joins only the caller's own confirmed address", async () => {
    const w = await seededProject(false);
    const fresh = await signedIn(backend, 'invited@example.com');
    ok(
        await clients.owner.from('project_invitations').insert([
            { project_id: w.id, email: '  INVITED@example.com ', role: 'editor' },
            { project_id: w.id, email: 'someone-else@example.com', role: 'editor' },
        ]),
    );
    assert.equal((await fresh.rpc('accept_invitations')).data, 1);
    assert.equal(await roleOf(w.id, fresh.user.id), 'editor');
    assert.equal(await roleOf(w.id, uid('outsider')), null);
    // The other invitation is untouched; the accepted one is gone.
    const left = await rows(
        clients.owner.from('project_invitations').select('email').eq('project_id', w.id).order('email'),
    );
    assert.deepEqual(
        left.map((r) => r.email),
        ['later@example.com', 'someone-else@example.com'],
    );
    assert.equal((await clients.anon.rpc('accept_invitations')).error?.code, '42501');
});
