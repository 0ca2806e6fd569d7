// Every call shape of the document's cloud features, made by the pinned client library with the document's
// options against the local backend, with the answers and errors the document relies on.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    DESKTOP_RETURN,
    SITE,
    codeOf,
    data,
    followLink,
    googleCode,
    gpxBlob,
    lastMail,
    newClient,
    signedIn,
    startBackend,
} from './support.js';

/** @type {import('./support.js').LocalBackend} */
let backend;
/** @type {import('./support.js').SupabaseClient} */
let service;

before(async () => {
    backend = await startBackend();
    service = newClient(backend, backend.serviceKey);
});
after(() => backend?.stop());

describe('auth', () => {
    test('sign-up sends a confirmation whose link returns with a code that signs in', async () => {
        const client = newClient(backend);
        const email = 'nuria@example.com';
        const signUp = await client.auth.signUp({
            email,
            password: 'secret-1',
            options: { emailRedirectTo: DESKTOP_RETURN, data: { full_name: 'Núria' } },
        });
        assert.equal(signUp.error, null);
        assert.equal(signUp.data.session, null);
        assert.equal(signUp.data.user?.email, email);
        const refused = await client.auth.signInWithPassword({ email, password: 'secret-1' });
        assert.equal(refused.error?.message, 'Email not confirmed');

        const back = await followLink(lastMail(backend, email).link);
        assert.equal(`${back.protocol}//${back.host}`, DESKTOP_RETURN);
        const { data: exchanged, error } = await client.auth.exchangeCodeForSession(codeOf(back));
        assert.equal(error, null);
        assert.equal(exchanged.user?.user_metadata.full_name, 'Núria');
        assert.deepEqual(exchanged.user?.app_metadata.providers, ['email']);
        // A code is good once.
        assert.ok((await newClient(backend).auth.exchangeCodeForSession(codeOf(back))).error);
        const profile = await data(
            client.from('profiles').select('id, display_name, avatar_url').eq('id', exchanged.user?.id),
        );
        assert.deepEqual(profile, [{ id: exchanged.user?.id, display_name: 'Núria', avatar_url: null }]);
    });

    test('password sign-in, wrong password, refresh, user read and update, sign-out', async () => {
        const client = await signedIn(backend, 'pau@example.com');
        const wrong = await newClient(backend).auth.signInWithPassword({ email: 'pau@example.com', password: 'nope' });
        assert.equal(wrong.error?.message, 'Invalid login credentials');
        const { data: refreshed, error } = await client.auth.refreshSession();
        assert.equal(error, null);
        assert.equal(refreshed.user?.email, 'pau@example.com');
        const read = await client.auth.getUser();
        assert.equal(read.data.user?.id, client.user.id);
        const updated = await client.auth.updateUser({ data: { language: 'ca', language_at: 1 } });
        assert.equal(updated.data.user?.user_metadata.language, 'ca');
        assert.equal(updated.data.user?.user_metadata.full_name, 'pau');
        const { session } = (await client.auth.getSession()).data;
        assert.ok(session);
        const refreshToken = session.refresh_token;
        assert.equal((await client.auth.signOut()).error, null);
        const reused = await newClient(backend).auth.refreshSession({ refresh_token: refreshToken });
        assert.match(reused.error?.message ?? '', /Invalid Refresh Token/);
    });

    test('the e-mailed sign-in link and the password reset come back with a code', async () => {
        await signedIn(backend, 'marta@example.com');
        const client = newClient(backend);
        assert.equal(
            (await client.auth.signInWithOtp({ email: 'marta@example.com', options: { emailRedirectTo: SITE } })).error,
            null,
        );
        const back = await followLink(lastMail(backend, 'marta@example.com').link);
        assert.equal(back.origin, SITE);
        assert.equal((await client.auth.exchangeCodeForSession(codeOf(back))).data.user?.email, 'marta@example.com');

        const resetting = newClient(backend);
        assert.equal(
            (await resetting.auth.resetPasswordForEmail('marta@example.com', { redirectTo: DESKTOP_RETURN })).error,
            null,
        );
        const mail = lastMail(backend, 'marta@example.com');
        assert.equal(mail.type, 'recovery');
        const code = codeOf(await followLink(mail.link));
        assert.equal((await resetting.auth.exchangeCodeForSession(code)).error, null);
        assert.equal((await resetting.auth.updateUser({ password: 'new-secret' })).error, null);
        const again = await newClient(backend).auth.signInWithPassword({
            email: 'marta@example.com',
            password: 'new-secret',
        });
        assert.equal(again.error, null);
        // Reset mails for unknown addresses are not sent, and the answer does not tell.
        assert.equal((await newClient(backend).auth.resetPasswordForEmail('nobody@example.com')).error, null);
        assert.throws(() => lastMail(backend, 'nobody@example.com'));
    });

    test('a redirect target outside the allow-list returns to the site instead', async () => {
        const client = newClient(backend);
        await client.auth.signInWithOtp({
            email: 'eve@example.com',
            options: { emailRedirectTo: 'https://evil.example/steal' },
        });
        const back = await followLink(lastMail(backend, 'eve@example.com').link);
        assert.equal(back.origin, SITE);
    });

    test('Google sign-in on the desktop: the address comes back, the provider returns with a code', async () => {
        const client = newClient(backend);
        const back = await googleCode(backend, client, 'admin@example.com', 'Admin');
        assert.ok(back.href.startsWith(`${DESKTOP_RETURN}?code=`));
        const { data: signed } = await client.auth.exchangeCodeForSession(codeOf(back));
        assert.deepEqual(signed.user?.app_metadata.providers, ['google']);
        assert.equal(signed.user?.user_metadata.name, 'Admin');
        // A code made for another client's sign-in does not match this client's verifier.
        const other = await googleCode(backend, newClient(backend), 'admin@example.com');
        assert.ok((await client.auth.exchangeCodeForSession(codeOf(other))).error);
    });

    test('forged or missing keys are refused', async () => {
        const forged = `${backend.anonKey.slice(0, -4)}AAAA`;
        for (const headers of /** @type {Record<string, string>[]} */ ([
            { apikey: forged },
            { apikey: backend.anonKey, authorization: `Bearer ${forged}` },
            {},
        ])) {
            const answer = await fetch(`${backend.url}/rest/v1/projects?select=id`, { headers });
            assert.equal(answer.status, 401);
        }
    });
});

describe('projects, members and routes', () => {
    /** @type {import('./support.js').SignedInClient} */
    let owner;
    /** @type {import('./support.js').SignedInClient} */
    let viewer;
    /** @type {{ id: string, [column: string]: unknown }} */
    let project;

    before(async () => {
        owner = await signedIn(backend, 'olga@example.com', 'Olga');
        viewer = await signedIn(backend, 'vic@example.com', 'Vic');
        const template = await signedIn(backend, 'tina@example.com');
        const shared = await data(template.from('projects').insert({ name: 'Shared' }).select().single());
        await data(template.from('projects').update({ is_template: true }).eq('id', shared.id));
    });

    test('createProject, updateProject and listProjects with the embedded members', async () => {
        project = await data(owner.from('projects').insert({ name: 'Pyrenees' }).select().single());
        assert.equal(project.created_by, owner.user.id);
        assert.equal(project.is_template, false);
        const second = await data(owner.from('projects').insert({ name: 'Alps' }).select().single());
        await data(owner.from('projects').update({ name: 'Alps 2', description: 'summer' }).eq('id', second.id));
        const listed = await data(
            viewer
                .from('projects')
                .select('id, name, description, is_template, created_by, updated_at, project_members(user_id, role)')
                .order('updated_at', { ascending: false }),
        );
        // The viewer sees only the template, in which it has no role.
        assert.deepEqual(
            listed.map((p) => [p.name, p.project_members.map((m) => m.user_id === viewer.user.id)]),
            [['Shared', [false]]],
        );
        const mine = await data(
            owner
                .from('projects')
                .select('id, name, description, project_members(user_id, role)')
                .order('updated_at', { ascending: false }),
        );
        assert.deepEqual(
            mine.map((p) => p.name),
            ['Alps 2', 'Pyrenees', 'Shared'],
        );
        assert.deepEqual(mine[0].project_members, [{ user_id: owner.user.id, role: 'owner' }]);
        assert.equal(mine[0].description, 'summer');
    });

    test('invitations: upsert on the conflict target, trimmed lower case, accepted on sign-in', async () => {
        const invite = (/** @type {string} */ email, /** @type {string} */ role) =>
            owner
                .from('project_invitations')
                .upsert({ project_id: project.id, email, role }, { onConflict: 'project_id,email' });
        await data(invite('  Vic@Example.COM ', 'viewer'));
        await data(invite('vic@example.com', 'editor'));
        const listed = await data(
            owner.from('project_invitations').select('id, email, role').eq('project_id', project.id),
        );
        assert.deepEqual(
            listed.map(({ email, role }) => ({ email, role })),
            [{ email: 'vic@example.com', role: 'editor' }],
        );
        const bad = await invite('not an address', 'viewer');
        assert.equal(bad.error?.code, '23514');
        assert.equal(bad.status, 400);
        assert.equal(await data(viewer.rpc('accept_invitations')), 1);
        await data(
            owner
                .from('project_invitations')
                .insert({ project_id: project.id, email: 'gone@example.com', role: 'viewer' }),
        );
        const [gone] = await data(owner.from('project_invitations').select('id').eq('project_id', project.id));
        await data(owner.from('project_invitations').delete().eq('id', gone.id));
        assert.deepEqual(await data(owner.from('project_invitations').select('id').eq('project_id', project.id)), []);
    });

    test('listProjectMembers: members, then their profiles by id; setMemberRole and removeMember', async () => {
        const members = await data(viewer.from('project_members').select('user_id, role').eq('project_id', project.id));
        assert.equal(members.length, 2);
        const profiles = await data(
            viewer
                .from('profiles')
                .select('id, display_name, avatar_url')
                .in(
                    'id',
                    members.map((m) => m.user_id),
                ),
        );
        assert.deepEqual(profiles.map((p) => p.display_name).sort(), ['Olga', 'Vic']);
        await data(
            owner
                .from('project_members')
                .update({ role: 'viewer' })
                .match({ project_id: project.id, user_id: viewer.user.id }),
        );
        const [changed] = await data(
            owner.from('project_members').select('role').match({ project_id: project.id, user_id: viewer.user.id }),
        );
        assert.equal(changed.role, 'viewer');
        const promoted = await owner
            .from('project_members')
            .update({ role: 'boss' })
            .match({ project_id: project.id, user_id: viewer.user.id });
        assert.equal(promoted.error?.code, '23514');
    });

    test('routes: insert, list in creation order, plan-B link, single-object errors, unknown names', async () => {
        const ids = [];
        for (const name of ['Day 1', 'Day 2']) {
            const id = crypto.randomUUID();
            ids.push(id);
            const path = `${project.id}/${id}.gpx`;
            assert.equal(
                (
                    await owner.storage
                        .from('gpx')
                        .upload(path, await gpxBlob(name), { contentType: 'application/gpx+xml', upsert: true })
                ).error,
                null,
            );
            await data(
                owner.from('routes').insert({
                    id,
                    project_id: project.id,
                    name,
                    gpx_path: path,
                    distance_km: 12.345,
                    gain_m: 800,
                    loss_m: 790,
                    bbox: [1.5, 42.1, 1.9, 42.6],
                }),
            );
        }
        await data(owner.from('routes').update({ variant_of: ids[0], variant_reason: 'snow' }).eq('id', ids[1]));
        const routes = await data(
            owner
                .from('routes')
                .select('id, name, gpx_path, distance_km, gain_m, loss_m, bbox, updated_at, variant_of, variant_reason')
                .eq('project_id', project.id)
                .order('created_at', { ascending: true }),
        );
        assert.deepEqual(
            routes.map((r) => [r.name, r.distance_km, r.bbox, r.variant_of, r.variant_reason]),
            [
                ['Day 1', 12.35, [1.5, 42.1, 1.9, 42.6], null, null],
                ['Day 2', 12.35, [1.5, 42.1, 1.9, 42.6], ids[0], 'snow'],
            ],
        );
        const wrongPath = await owner
            .from('routes')
            .insert({ id: crypto.randomUUID(), project_id: project.id, name: 'x', gpx_path: 'elsewhere.gpx' });
        assert.equal(wrongPath.error?.code, '23514');
        const none = await owner.from('projects').select('id').eq('id', crypto.randomUUID()).single();
        assert.equal(none.error?.code, 'PGRST116');
        assert.equal(none.status, 406);
        const unknown = await owner.from('no_such_table').select('*');
        assert.equal(unknown.error?.code, 'PGRST205');
        const badColumn = await owner.from('routes').select('id, secret');
        assert.equal(badColumn.error?.code, '42703');
        const injected = await owner.from('routes').select('id').eq('name', "x' or '1'='1");
        assert.deepEqual(injected.data, []);
        // Deleting the main route leaves the variant as a plain route.
        await data(owner.from('routes').delete().eq('id', ids[0]));
        const [left] = await data(owner.from('routes').select('id, variant_of').eq('project_id', project.id));
        assert.deepEqual(left, { id: ids[1], variant_of: null });
    });

    test('trip tables: insert and read back, order with nulls last, update, delete by id list, cascades', async () => {
        const stages = await data(
            owner
                .from('stages')
                .insert([
                    { project_id: project.id, position: 2, title: 'B', day: '2026-07-02', start_time: '08:30' },
                    { project_id: project.id, position: 1, title: 'A', day: null },
                    { project_id: project.id, position: 3, title: 'C', day: '2026-07-01', moving_hours: 5.256 },
                ])
                .select(),
        );
        assert.equal(stages.length, 3);
        assert.equal(stages[0].start_time.slice(0, 5), '08:30');
        const ordered = await data(
            owner
                .from('stages')
                .select('*')
                .eq('project_id', project.id)
                .order('day', { ascending: true, nullsFirst: false })
                .order('position', { ascending: true, nullsFirst: false }),
        );
        assert.deepEqual(
            ordered.map((s) => s.title),
            ['C', 'B', 'A'],
        );
        assert.equal(ordered[0].moving_hours, 5.26);
        const [stop] = await data(
            owner
                .from('stops')
                .insert([
                    { project_id: project.id, stage_id: stages[0].id, kind: 'meal', name: 'Lunch', duration_min: 45 },
                ])
                .select(),
        );
        const [doc] = await data(
            owner
                .from('documents')
                .insert([
                    {
                        project_id: project.id,
                        stage_id: stages[0].id,
                        name: 'a.pdf',
                        storage_path: `${project.id}/x-a.pdf`,
                        size_bytes: 3,
                    },
                ])
                .select(),
        );
        const [entry] = await data(
            owner
                .from('journal_entries')
                .insert([
                    {
                        project_id: project.id,
                        stage_id: stages[0].id,
                        text: 'hi',
                        photo_paths: [`${project.id}/p.jpg`],
                    },
                ])
                .select(),
        );
        assert.equal(entry.author, owner.user.id);
        assert.deepEqual(entry.photo_paths, [`${project.id}/p.jpg`]);
        const [item] = await data(
            owner
                .from('checklist_items')
                .insert([{ project_id: project.id, list_name: 'Gear', label: 'Rope', position: 1 }])
                .select(),
        );
        assert.equal(item.done, false);
        await data(owner.from('checklist_items').update({ done: true, assignee: viewer.user.id }).eq('id', item.id));
        await data(owner.from('stages').delete().in('id', [stages[0].id]));
        assert.deepEqual(await data(owner.from('stops').select('id').eq('id', stop.id)), []);
        const [kept] = await data(owner.from('documents').select('id, stage_id').eq('id', doc.id));
        assert.deepEqual(kept, { id: doc.id, stage_id: null });
        const badKind = await owner
            .from('stops')
            .insert({ project_id: project.id, stage_id: stages[1].id, kind: 'party' });
        assert.equal(badKind.error?.code, '23514');
    });

    test('the viewer may read but not write; its refused insert says so', async () => {
        const refused = await viewer
            .from('budget_items')
            .insert([{ project_id: project.id, label: 'x' }])
            .select();
        assert.equal(refused.error?.code, '42501');
        assert.equal(refused.status, 403);
        assert.equal((await data(viewer.from('stages').select('*').eq('project_id', project.id))).length, 2);
    });
});

describe('storage', () => {
    /** @type {import('./support.js').SignedInClient} */
    let owner;
    /** @type {{ id: string, [column: string]: unknown }} */
    let project;

    before(async () => {
        owner = await signedIn(backend, 'sara@example.com');
        project = await data(owner.from('projects').insert({ name: 'Files' }).select().single());
    });

    test('route files: upload with upsert overwrites, copy, download, batch remove', async () => {
        const a = `${project.id}/${crypto.randomUUID()}.gpx`;
        const b = `${project.id}/${crypto.randomUUID()}.gpx`;
        const gpx = owner.storage.from('gpx');
        await data(gpx.upload(a, await gpxBlob('first'), { contentType: 'application/gpx+xml', upsert: true }));
        await data(gpx.upload(a, await gpxBlob('second'), { contentType: 'application/gpx+xml', upsert: true }));
        await data(gpx.copy(a, b));
        const copied = await data(gpx.download(b));
        assert.equal(copied.type, 'application/gpx+xml');
        assert.match(await copied.text(), /second/);
        const removed = await data(gpx.remove([a, b, `${project.id}/missing.gpx`]));
        assert.deepEqual(removed.map((o) => o.name).sort(), [a, b].sort());
        const gone = await gpx.download(a);
        assert.equal(gone.error?.status, 404);
        // A route file that claims to be a page is still only a download.
        const page = `${project.id}/${crypto.randomUUID()}.gpx`;
        await data(gpx.upload(page, new Blob(['<script>alert(1)</script>'], { type: 'text/html' }), { upsert: true }));
        const [signed] = await data(gpx.createSignedUrls([page], 60));
        assert.ok(signed.signedUrl);
        const served = await fetch(signed.signedUrl);
        assert.equal(served.headers.get('content-disposition')?.split(';')[0], 'attachment');
    });

    test('documents: upload without upsert, batch signed addresses, inline only for safe types', async () => {
        const docs = owner.storage.from('documents');
        const pdf = `${project.id}/${crypto.randomUUID()}-ticket.pdf`;
        const page = `${project.id}/${crypto.randomUUID()}-page.html`;
        const picture = `${project.id}/${crypto.randomUUID()}-map.svg`;
        await data(docs.upload(pdf, new Blob(['%PDF-1.4'], { type: 'application/pdf' })));
        await data(docs.upload(page, new Blob(['<script>alert(1)</script>'], { type: 'text/html' })));
        await data(
            docs.upload(picture, new Blob(['<svg xmlns="http://www.w3.org/2000/svg"/>'], { type: 'image/svg+xml' })),
        );
        const again = await docs.upload(pdf, new Blob(['x'], { type: 'application/pdf' }));
        assert.equal(again.error?.message, 'The resource already exists');
        const signed = await data(docs.createSignedUrls([pdf, page, picture, `${project.id}/none.pdf`], 3600));
        assert.equal(signed[3].signedUrl, null);
        const served = await Promise.all(signed.slice(0, 3).map((s) => fetch(s.signedUrl ?? '')));
        assert.deepEqual(
            served.map((r) => [
                r.status,
                r.headers.get('content-disposition')?.split(';')[0],
                r.headers.get('x-content-type-options'),
            ]),
            [
                [200, 'inline', 'nosniff'],
                [200, 'attachment', 'nosniff'],
                [200, 'attachment', 'nosniff'],
            ],
        );
        assert.equal(await served[0].text(), '%PDF-1.4');
        const tampered = String(signed[0].signedUrl).replace(pdf, page);
        assert.equal((await fetch(tampered)).status, 400);
        const download = await data(docs.download(pdf));
        assert.equal(await download.text(), '%PDF-1.4');
        await data(docs.remove([pdf, page, picture]));
    });

    test('object names that climb out of their folder are refused', async () => {
        const { error } = await owner.storage
            .from('gpx')
            .upload(`${project.id}/../x.gpx`, await gpxBlob(), { upsert: true });
        assert.ok(error);
    });
});

describe('procedures and functions', () => {
    test('analytics: the raw POST of anonymous events, never read back, summarised for admins only', async () => {
        /** @param {string} name @param {object} props @param {object} extra */
        const row = (name, props = {}, extra = {}) => ({
            visitor_id: 'a'.repeat(32),
            session_id: 'b'.repeat(32),
            path: '/app',
            lang: 'en',
            platform: 'windows',
            device: 'desktop',
            timezone: 'Europe/Madrid',
            signed_in: false,
            name,
            props,
            referrer: null,
            ...extra,
        });
        const post = (/** @type {object[]} */ rows) =>
            fetch(`${backend.url}/rest/v1/analytics_events`, {
                method: 'POST',
                headers: { apikey: backend.anonKey, 'Content-Type': 'application/json', Prefer: 'return=minimal' },
                body: JSON.stringify(rows),
                keepalive: true,
            });
        const sent = await post([
            row('session.start', {}, { referrer: 'example.org' }),
            row('page_view'),
            row('tool.open', { tool: 'routing' }),
            row('share.target', { target: 'whatsapp' }),
            row('file.load', { count: 2 }),
        ]);
        assert.equal(sent.status, 201);
        assert.equal(await sent.text(), '');
        assert.equal((await post([row('x'.repeat(65))])).status, 400);
        // The time of an event is the server's.
        assert.equal((await post([row('page_view', {}, { created_at: '2001-01-01T00:00:00Z' })])).status, 401);
        const anon = newClient(backend);
        assert.equal((await anon.from('analytics_events').select('*')).error?.code, '42501');
        const user = await signedIn(backend, 'ana@example.com');
        assert.equal((await user.from('analytics_events').select('*')).error?.code, '42501');

        const to = new Date(Date.now() + 60_000).toISOString();
        const from = new Date(Date.now() - 86_400_000).toISOString();
        const refused = await user.rpc('analytics_summary', { from_ts: from, to_ts: to });
        assert.equal(refused.error?.code, '42501');
        // The user cannot make itself an admin: its own metadata is not what the procedure reads.
        await user.auth.updateUser({ data: { analytics_admin: true } });
        assert.equal((await user.rpc('analytics_summary', { from_ts: from, to_ts: to })).error?.code, '42501');
        await backend.query(
            `update auth.users set raw_app_meta_data = raw_app_meta_data || '{"analytics_admin": true}' where email = $1`,
            ['ana@example.com'],
        );
        const summary = await data(user.rpc('analytics_summary', { from_ts: from, to_ts: to }));
        assert.deepEqual(
            Object.keys(summary).sort(),
            [
                'accounts',
                'actions',
                'daily',
                'details',
                'devices',
                'funnel',
                'hours',
                'languages',
                'pages',
                'platforms',
                'recent',
                'referrers',
                'timezones',
                'tools',
                'totals',
            ].sort(),
        );
        assert.deepEqual(summary.totals, {
            visitors: 1,
            sessions: 1,
            page_views: 1,
            events: 4,
            avg_session_minutes: 0,
            bounce_rate: 0,
            signed_in_sessions: 0,
        });
        assert.deepEqual(summary.tools, [{ tool: 'routing', opens: 1, sessions: 1 }]);
        assert.deepEqual(summary.funnel, { sessions: 1, used_app: 1, had_route: 1, exported: 1 });
        assert.deepEqual(summary.details, [{ name: 'share.target', value: 'whatsapp', count: 1 }]);
        assert.deepEqual(summary.referrers, [{ key: 'example.org', sessions: 1 }]);
        assert.equal(summary.recent.length, 5);
        assert.ok(summary.accounts.total >= 1);
        assert.equal(
            await data(service.rpc('analytics_summary', { from_ts: from, to_ts: to })).then((s) => s.totals.events),
            4,
        );
        const missing = await user.rpc('no_such_procedure');
        assert.match(missing.error?.message ?? '', /function/);
    });

    test('functions answer from their fixtures; a missing one is a 404 the caller can tell apart', async () => {
        const client = await signedIn(backend, 'fede@example.com');
        /** @type {[unknown, string | undefined][]} */
        const seen = [];
        backend.setFunction('weather-warnings', ({ body, claims }) => {
            seen.push([body, claims?.sub]);
            return { status: 200, body: { warnings: [{ id: 'w1', level: 'yellow' }] } };
        });
        backend.setFunction('strava', () => ({ status: 400, body: { error: 'not connected' } }));
        const warnings = await client.functions.invoke('weather-warnings', {
            body: { bbox: [-1, 40, 1, 42], lang: 'es' },
        });
        assert.deepEqual(warnings.data, { warnings: [{ id: 'w1', level: 'yellow' }] });
        assert.deepEqual(seen, [[{ bbox: [-1, 40, 1, 42], lang: 'es' }, client.user.id]]);
        const strava = await client.functions.invoke('strava', { body: { action: 'status' } });
        assert.equal(strava.error?.context.status, 400);
        assert.deepEqual(await strava.error?.context.json(), { error: 'not connected' });
        const ai = await client.functions.invoke('ai-route', {
            body: { messages: [{ role: 'user', text: 'a loop' }] },
        });
        assert.equal(ai.error?.context.status, 404);
    });
});

describe('accounts claimed before the address was proven', () => {
    /** @type {[name: string, claim: (email: string) => Promise<{ error: unknown }>][]} */
    const PROVIDERS = [
        [
            'the e-mailed sign-in link',
            async (email) => {
                const client = newClient(backend);
                await client.auth.signInWithOtp({ email, options: { emailRedirectTo: SITE } });
                const back = await followLink(lastMail(backend, email).link);
                return client.auth.exchangeCodeForSession(codeOf(back));
            },
        ],
        [
            'Google',
            async (email) => {
                const client = newClient(backend);
                const back = await googleCode(backend, client, email);
                return client.auth.exchangeCodeForSession(codeOf(back));
            },
        ],
        [
            'a second sign-up by the mailbox owner',
            async (email) => {
                const client = newClient(backend);
                await client.auth.signUp({ email, password: 'owners-own', options: { emailRedirectTo: SITE } });
                const back = await followLink(lastMail(backend, email).link);
                return client.auth.exchangeCodeForSession(codeOf(back));
            },
        ],
    ];
    for (const [name, claim] of PROVIDERS) {
        test(`a stranger's password stops working once the owner signs in with ${name}`, async () => {
            const email = `${name.replace(/\W/g, '')}@example.com`.toLowerCase();
            await newClient(backend).auth.signUp({ email, password: 'strangers', options: { emailRedirectTo: SITE } });
            const signed = await claim(email);
            assert.equal(signed.error, null);
            const stranger = await newClient(backend).auth.signInWithPassword({ email, password: 'strangers' });
            assert.equal(stranger.error?.message, 'Invalid login credentials');
        });
    }
});
