// Budget items as the trip planner writes them: a row without a concept is kept, its concept can be emptied.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { signedIn, startBackend } from './support.js';

/** @type {import('./support.js').LocalBackend} */
let backend;
/** @type {import('./support.js').SignedInClient} */
let owner;
/** @type {string} */
let projectId;

before(async () => {
    backend = await startBackend();
    owner = await signedIn(backend, 'budget@example.com');
    const { data, error } = await owner.from('projects').insert({ name: 'Budget' }).select().single();
    if (error) throw new Error(error.message);
    projectId = data.id;
});
after(() => backend?.stop());

test('an item without a concept or amount is added, and its concept can be emptied again', async () => {
    const added = await owner
        .from('budget_items')
        .insert({ project_id: projectId, category: 'food', label: null, planned_amount: null })
        .select()
        .single();
    assert.equal(added.error, null);
    assert.equal(added.data.label, null);

    const named = await owner
        .from('budget_items')
        .insert({ project_id: projectId, category: 'fuel', label: 'Diesel', planned_amount: 12.5 })
        .select()
        .single();
    assert.equal(named.data.planned_amount, 12.5);
    assert.equal((await owner.from('budget_items').update({ label: null }).eq('id', named.data.id)).error, null);
    const { data } = await owner.from('budget_items').select('label').eq('id', named.data.id).single();
    assert.equal(data?.label, null);
});

test('a concept is still limited in length', async () => {
    const { error } = await owner
        .from('budget_items')
        .insert({ project_id: projectId, label: 'x'.repeat(501) })
        .select();
    assert.match(error?.message ?? '', /check/);
});
