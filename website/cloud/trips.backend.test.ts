// The trip tables read in a steady order against the real local backend: an edited row keeps its place.
import type { SupabaseClient } from '@supabase/supabase-js';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject } from './projects';
import { NoWebSocket, signedIn, startBackend, type LocalBackend } from './test/local-backend';
import { MemoryCacheStorage } from './test/memory-caches';
import { insertTripRows, listTripRows, updateTripRow } from './trips';

const current = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('./backend', () => ({ requireBackend: () => current.client }));

let backend: LocalBackend;
let owner: SupabaseClient;

beforeAll(async () => {
    vi.stubGlobal('WebSocket', NoWebSocket);
    backend = await startBackend();
    owner = await signedIn(backend, 'owner@example.org', 'Owner');
    current.client = owner;
});
afterAll(async () => {
    await backend?.stop();
    vi.unstubAllGlobals();
});
beforeEach(() => vi.stubGlobal('caches', new MemoryCacheStorage()));

describe('trip rows', () => {
    it('keep the order they were added in after the first one is edited', async () => {
        const project = await createProject('Order');
        const [stage] = await insertTripRows('stages', [{ project_id: project.id, position: 1, title: 'Day 1' }]);
        const stop = (name: string) => ({ project_id: project.id, stage_id: stage.id, kind: 'rest', name });
        const budget = (label: string) => ({ project_id: project.id, category: 'food', label });
        const [firstStop] = await insertTripRows('stops', [stop('Coffee')]);
        await insertTripRows('stops', [stop('Lunch')]);
        const [firstItem] = await insertTripRows('budget_items', [budget('Bread')]);
        await insertTripRows('budget_items', [budget('Cheese')]);

        // An update writes a new version of the row, which the server's own order puts after the others.
        await updateTripRow('stops', firstStop.id, { duration_min: 30 });
        await updateTripRow('budget_items', firstItem.id, { planned_amount: 4 });

        expect((await listTripRows('stops', project.id)).map((row) => row.name)).toEqual(['Coffee', 'Lunch']);
        expect((await listTripRows('budget_items', project.id)).map((row) => row.label)).toEqual(['Bread', 'Cheese']);
    });
});
