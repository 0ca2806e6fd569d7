// The migrations can be applied again over a live database without failing or changing what is there.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { applyMigrations } from '../server/db.js';
import { signedIn, startBackend } from './support.js';

/** @type {import('./support.js').LocalBackend} */
let backend;

before(async () => {
    backend = await startBackend();
});
after(() => backend?.stop());

const POLICIES = `select schemaname, tablename, policyname, cmd, roles::text, qual, with_check from pg_policies
                  order by 1, 2, 3`;

test('applying the migrations twice keeps the data and the rules', async () => {
    const owner = await signedIn(backend, 'again@example.com');
    const { data: project } = await owner.from('projects').insert({ name: 'Kept' }).select().single();
    const rules = (await backend.query(POLICIES)).rows;
    await applyMigrations({ query: (sql) => backend.query(sql) });
    assert.deepEqual((await backend.query(POLICIES)).rows, rules);
    const { data: listed } = await owner.from('projects').select('name, project_members(role)');
    assert.deepEqual(listed, [{ name: 'Kept', project_members: [{ role: 'owner' }] }]);
    const stranger = await signedIn(backend, 'stranger@example.com');
    assert.deepEqual((await stranger.from('projects').select('id').eq('id', project.id)).data, []);
});
