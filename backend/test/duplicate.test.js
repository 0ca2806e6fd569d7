// Duplicating a project: the copy gets its own rows and file paths, the client copies the files the answer
// lists, and editing or deleting the copy leaves the source project's files untouched.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { data, gpxBlob, signedIn, startBackend } from './support.js';

/** @type {import('./support.js').LocalBackend} */
let backend;
/** @type {import('./support.js').SignedInClient} */
let owner;
/** @type {import('./support.js').SignedInClient} */
let visitor;

before(async () => {
    backend = await startBackend();
    owner = await signedIn(backend, 'owner@example.com');
    visitor = await signedIn(backend, 'visitor@example.com');
});
after(() => backend?.stop());

/** @param {import('./support.js').SupabaseClient} client @param {string} path */
const text = async (client, path) => (await data(client.storage.from('gpx').download(path))).text();

/** A source project of two routes (the second a variant of the first), a stage with a stop and a budget row. */
async function sourceProject() {
    const project = await data(owner.from('projects').insert({ name: 'Source' }).select().single());
    const routes = [];
    for (const name of ['Main', 'Plan B']) {
        const id = crypto.randomUUID();
        const path = `${project.id}/${id}.gpx`;
        await data(owner.storage.from('gpx').upload(path, await gpxBlob(name), { upsert: true }));
        await data(owner.from('routes').insert({ id, project_id: project.id, name, gpx_path: path }));
        routes.push({ id, path });
    }
    await data(
        owner.from('routes').update({ variant_of: routes[0].id, variant_reason: 'rain' }).eq('id', routes[1].id),
    );
    const stage = await data(owner.from('stages').insert({ project_id: project.id, title: 'Day 1' }).select().single());
    await data(owner.from('stops').insert({ project_id: project.id, stage_id: stage.id, name: 'Hut' }));
    await data(owner.from('budget_items').insert({ project_id: project.id, label: 'Hut night' }));
    return { project, routes };
}

/**
 * What the client does with the answer: copy every listed file.
 * @param {import('./support.js').SupabaseClient} client @param {string} projectId
 */
async function duplicate(client, projectId) {
    const answer = await data(client.rpc('duplicate_project', { p_project: projectId, p_name: 'Copy' }));
    for (const { from, to } of answer.files) await data(client.storage.from('gpx').copy(from, to));
    return answer;
}

test('the copy has its own routes, paths and remapped references', async () => {
    const { project, routes } = await sourceProject();
    const copy = await duplicate(owner, project.id);
    const copied = await data(
        owner
            .from('routes')
            .select('id, name, gpx_path, variant_of, variant_reason')
            .eq('project_id', copy.id)
            .order('created_at'),
    );
    assert.deepEqual(
        copied.map((r) => r.name),
        ['Main', 'Plan B'],
    );
    for (const route of copied) {
        assert.equal(route.gpx_path, `${copy.id}/${route.id}.gpx`);
        assert.ok(!routes.some((r) => r.id === route.id));
    }
    assert.equal(copied[1].variant_of, copied[0].id);
    assert.deepEqual(
        copy.files,
        routes.map((r, i) => ({ from: r.path, to: copied[i].gpx_path })),
    );
    assert.equal(await text(owner, copied[0].gpx_path), await text(owner, routes[0].path));
    const [stage] = await data(owner.from('stages').select('id').eq('project_id', copy.id));
    const stops = await data(owner.from('stops').select('stage_id').eq('project_id', copy.id));
    assert.deepEqual(stops, [{ stage_id: stage.id }]);
    assert.equal((await data(owner.from('budget_items').select('id').eq('project_id', copy.id))).length, 1);
    const [made] = await data(
        owner.from('projects').select('name, is_template, project_members(user_id, role)').eq('id', copy.id),
    );
    assert.deepEqual(made, {
        name: 'Copy',
        is_template: false,
        project_members: [{ user_id: owner.user.id, role: 'owner' }],
    });
});

test("duplicate-then-edit: overwriting the copy's route file leaves the source file as it was", async () => {
    const { project, routes } = await sourceProject();
    const before = await text(owner, routes[0].path);
    const copy = await duplicate(owner, project.id);
    await data(owner.storage.from('gpx').upload(copy.files[0].to, await gpxBlob('Edited copy'), { upsert: true }));
    assert.match(await text(owner, copy.files[0].to), /Edited copy/);
    assert.equal(await text(owner, routes[0].path), before);
});

test('duplicate-then-delete: deleting the copy as the client does leaves the source files and rows', async () => {
    const { project, routes } = await sourceProject();
    const copy = await duplicate(owner, project.id);
    const copiedRoutes = await data(owner.from('routes').select('gpx_path').eq('project_id', copy.id));
    await data(owner.storage.from('gpx').remove(copiedRoutes.map((r) => r.gpx_path)));
    await data(owner.from('projects').delete().eq('id', copy.id));
    for (const route of routes) assert.match(await text(owner, route.path), /<gpx/);
    assert.equal((await data(owner.from('routes').select('id').eq('project_id', project.id))).length, 2);
    assert.deepEqual(await data(owner.from('routes').select('id').eq('project_id', copy.id)), []);
});

test('a template visitor copies routes and stages only; a stranger copies nothing', async () => {
    const { project } = await sourceProject();
    const refused = await visitor.rpc('duplicate_project', { p_project: project.id, p_name: 'Mine' });
    assert.equal(refused.error?.code, '42501');
    await data(owner.from('projects').update({ is_template: true }).eq('id', project.id));
    const copy = await duplicate(visitor, project.id);
    assert.equal((await data(visitor.from('routes').select('id').eq('project_id', copy.id))).length, 2);
    assert.equal((await data(visitor.from('stages').select('id').eq('project_id', copy.id))).length, 1);
    assert.deepEqual(await data(visitor.from('stops').select('id').eq('project_id', copy.id)), []);
    assert.deepEqual(await data(visitor.from('budget_items').select('id').eq('project_id', copy.id)), []);
});
