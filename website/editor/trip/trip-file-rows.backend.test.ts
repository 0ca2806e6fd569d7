// Documents and journal entries with their stored files, against the real local backend: a refused row
// leaves no file behind, and a deletion takes the row before the files.
import type { SupabaseClient } from '@supabase/supabase-js';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, deleteProject } from '../../cloud/projects';
import { listTripRows } from '../../cloud/trips';
import { NoWebSocket, signedIn, startBackend, type LocalBackend } from '../../cloud/test/local-backend';
import { MemoryCacheStorage } from '../../cloud/test/memory-caches';
import type { JournalEntry, TripDocument } from './records';
import { attachDocuments, deleteDocument, deleteJournalEntry, saveJournalEntry } from './trip-file-rows';

const current = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../cloud/backend', () => ({ requireBackend: () => current.client }));

let backend: LocalBackend;
let owner: SupabaseClient;

beforeAll(async () => {
    vi.stubGlobal('WebSocket', NoWebSocket);
    backend = await startBackend();
    owner = await signedIn(backend, 'owner@example.org', 'Owner');
});
afterAll(async () => {
    await backend?.stop();
    vi.unstubAllGlobals();
});
beforeEach(() => {
    vi.stubGlobal('caches', new MemoryCacheStorage());
    current.client = owner;
});
afterEach(() => {
    vi.restoreAllMocks();
});

async function storedFiles(projectId: string): Promise<string[]> {
    const { rows } = await backend.query(
        "select name from storage.objects where bucket_id = 'documents' and name like $1 order by name",
        [`${projectId}/%`],
    );
    return rows.map((row) => row.name as string);
}

const documents = (projectId: string) => listTripRows<TripDocument>('documents', projectId, ['created_at']);
const entries = (projectId: string) => listTripRows<JournalEntry>('journal_entries', projectId, ['day']);
const photo = (name: string) =>
    new File([new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3])], name, { type: 'image/jpeg' });

/** Records which of the row and file calls reach the client, in order; `failRows` makes the row calls fail. */
function watchCalls(failRows = false): string[] {
    const calls: string[] = [];
    const rows = owner.from.bind(owner);
    const files = owner.storage.from.bind(owner.storage);
    vi.spyOn(owner, 'from').mockImplementation((table: string) => {
        calls.push(`row ${table}`);
        if (failRows) throw new Error('The row could not be deleted');
        return rows(table);
    });
    vi.spyOn(owner.storage, 'from').mockImplementation((bucket: string) => {
        calls.push(`file ${bucket}`);
        return files(bucket);
    });
    return calls;
}

describe('documents', () => {
    it('attaches files in order; a refused row removes its upload and stops the rest', async () => {
        const project = await createProject('Documents');
        const files = [
            new File(['%PDF-1.4 ticket'], 'Ticket.pdf', { type: 'application/pdf' }),
            photo('Hut.jpg'),
            // The backend refuses a name longer than 500 characters.
            new File(['x'], `${'n'.repeat(501)}.txt`, { type: 'text/plain' }),
            new File(['never'], 'Never.txt'),
        ];
        await expect(attachDocuments(project.id, null, files)).rejects.toThrow(/check|violates/);

        const rows = await documents(project.id);
        expect(rows.map((row) => [row.name, row.mime_type, Number(row.size_bytes), row.stage_id])).toEqual([
            ['Ticket.pdf', 'application/pdf', 15, null],
            ['Hut.jpg', 'image/jpeg', 7, null],
        ]);
        expect(await storedFiles(project.id)).toEqual(rows.map((row) => row.storage_path).sort());
    });

    it('stores no type for a file without one', async () => {
        const project = await createProject('Untyped');
        await attachDocuments(project.id, null, [new File(['notes'], 'notes')]);
        expect((await documents(project.id))[0].mime_type).toBeNull();
    });

    it('deletes the row before the file, and keeps both when the row cannot be deleted', async () => {
        const project = await createProject('Deleting');
        await attachDocuments(project.id, null, [new File(['a'], 'a.txt'), new File(['b'], 'b.txt')]);
        const [first, second] = await documents(project.id);

        const refused = watchCalls(true);
        await expect(deleteDocument(first)).rejects.toThrow('The row could not be deleted');
        expect(refused).toEqual(['row documents']);
        vi.restoreAllMocks();
        expect((await documents(project.id)).map((row) => row.id)).toEqual([first.id, second.id]);
        expect(await storedFiles(project.id)).toContain(first.storage_path);

        const calls = watchCalls();
        await deleteDocument(first);
        expect(calls).toEqual(['row documents', 'file documents']);
        vi.restoreAllMocks();
        expect((await documents(project.id)).map((row) => row.id)).toEqual([second.id]);
        expect(await storedFiles(project.id)).toEqual([second.storage_path]);
    });
});

describe('journal entries', () => {
    const draft = { stageId: null, day: '2027-07-04', routeId: null };

    it('saves photos without text, and text with its line breaks', async () => {
        const project = await createProject('Journal');
        await saveJournalEntry(project.id, { ...draft, text: '   ' }, [photo('summit.jpg'), photo('lake.jpg')]);
        await saveJournalEntry(project.id, { ...draft, day: '2027-07-05', text: '  Rain.\n\nThen sun.\n' }, []);

        const [photos, words] = await entries(project.id);
        expect(photos).toMatchObject({ day: '2027-07-04', text: '', author: expect.any(String) });
        expect(photos.photo_paths).toHaveLength(2);
        expect(photos.photo_paths[0]).toMatch(/-summit\.jpg$/);
        expect(photos.photo_paths[1]).toMatch(/-lake\.jpg$/);
        expect(words).toMatchObject({ day: '2027-07-05', text: 'Rain.\n\nThen sun.', photo_paths: [] });
        expect(await storedFiles(project.id)).toEqual([...photos.photo_paths].sort());
    });

    it('removes the photos of an entry whose row is refused', async () => {
        const project = await createProject('Refused entry');
        // The backend refuses a text longer than 50,000 characters.
        const saving = saveJournalEntry(project.id, { ...draft, text: 'a'.repeat(50_001) }, [
            photo('1.jpg'),
            photo('2.jpg'),
        ]);
        await expect(saving).rejects.toThrow(/check|violates/);
        expect(await entries(project.id)).toEqual([]);
        expect(await storedFiles(project.id)).toEqual([]);
    });

    it('removes the photos already uploaded when a later one fails', async () => {
        const project = await createProject('Upload failure');
        const files = owner.storage.from.bind(owner.storage);
        let uploads = 0;
        vi.spyOn(owner.storage, 'from').mockImplementation((bucket: string) => {
            const api = files(bucket);
            const upload = api.upload.bind(api);
            api.upload = ((...args: Parameters<typeof upload>) =>
                ++uploads === 2
                    ? Promise.resolve({ data: null, error: { message: 'The storage is full' } })
                    : upload(...args)) as typeof api.upload;
            return api;
        });
        const saving = saveJournalEntry(project.id, { ...draft, text: 'Two photos' }, [photo('1.jpg'), photo('2.jpg')]);
        await expect(saving).rejects.toThrow('The storage is full');
        vi.restoreAllMocks();
        expect(await entries(project.id)).toEqual([]);
        expect(await storedFiles(project.id)).toEqual([]);
    });

    it('deletes the row before its photos', async () => {
        const project = await createProject('Deleting entries');
        await saveJournalEntry(project.id, { ...draft, text: '' }, [photo('1.jpg'), photo('2.jpg')]);
        await saveJournalEntry(project.id, { ...draft, text: 'Kept' }, [photo('3.jpg')]);
        const [gone, kept] = await entries(project.id);

        const calls = watchCalls();
        await deleteJournalEntry(gone);
        expect(calls).toEqual(['row journal_entries', 'file documents']);
        vi.restoreAllMocks();
        expect((await entries(project.id)).map((entry) => entry.id)).toEqual([kept.id]);
        expect(await storedFiles(project.id)).toEqual(kept.photo_paths);
    });
});

describe("another project's files named by a row", () => {
    /** Writes rows as a database kept from before the backend checked stored paths, which may still hold them. */
    async function storedBeforeTheRule(table: string, column: string, insert: () => Promise<unknown>) {
        const { rows } = await backend.query(
            `select conname, pg_get_constraintdef(oid) as definition from pg_constraint
             where conrelid = $1::regclass and contype = 'c' and pg_get_constraintdef(oid) like $2`,
            [`public.${table}`, `%${column}%`],
        );
        for (const { conname } of rows) await backend.query(`alter table public.${table} drop constraint ${conname}`);
        await insert();
        for (const { conname, definition } of rows)
            await backend.query(`alter table public.${table} add constraint ${conname} ${definition}`);
    }

    /**
     * A project of the owner with a photo of its own, and another project of the owner with a file that an
     * entry and a document of the first project name as well.
     */
    async function twoProjects() {
        const mine = (await createProject('With a borrowed file')).id;
        await saveJournalEntry(mine, { stageId: null, day: null, routeId: null, text: 'own' }, [photo('own.jpg')]);
        const [entry] = await entries(mine);
        const [own] = entry!.photo_paths;
        const other = (await createProject('Lender')).id;
        await attachDocuments(other, null, [photo('kept.jpg')]);
        const [kept] = await storedFiles(other);
        await storedBeforeTheRule('journal_entries', 'photo_paths', () =>
            backend.query('update public.journal_entries set photo_paths = $1 where id = $2', [
                [own, kept, `${mine}/../${kept}`],
                entry!.id,
            ]),
        );
        await storedBeforeTheRule('documents', 'storage_path', () =>
            backend.query(`insert into public.documents (project_id, name, storage_path) values ($1, 'kept.jpg', $2)`, [
                mine,
                kept,
            ]),
        );
        return { mine, other, own: own!, kept: kept! };
    }

    // Each case: what it deletes, and whether the project's own photo goes with it.
    const CASES = [
        ['deleting a journal entry', true, async (mine: string) => deleteJournalEntry((await entries(mine))[0]!)],
        ['deleting a document', false, async (mine: string) => deleteDocument((await documents(mine))[0]!)],
        ['deleting the project', true, (mine: string) => deleteProject(mine)],
    ] as const;

    for (const [name, removesOwn, act] of CASES) {
        it(`${name} leaves it stored`, async () => {
            const projects = await twoProjects();
            await act(projects.mine);
            expect(await storedFiles(projects.other)).toEqual([projects.kept]);
            expect(await storedFiles(projects.mine)).toEqual(removesOwn ? [] : [projects.own]);
        });
    }
});
