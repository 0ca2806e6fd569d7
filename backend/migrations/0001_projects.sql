-- Cloud projects: tables, the role helpers the row rules use, triggers and row-level security.

create schema if not exists private;
grant usage on schema private to anon, authenticated, service_role;

create table if not exists public.profiles (
    id uuid primary key references auth.users (id) on delete cascade,
    display_name text,
    avatar_url text
);

create table if not exists public.projects (
    id uuid primary key default gen_random_uuid(),
    name text not null check (length(btrim(name)) between 1 and 200),
    description text check (length(description) <= 5000),
    is_template boolean not null default false,
    created_by uuid not null references auth.users (id) on delete cascade,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);

create table if not exists public.project_members (
    -- Deferred so the owner row can be written before its project row within the same insert.
    project_id uuid not null references public.projects (id) on delete cascade deferrable initially deferred,
    user_id uuid not null references auth.users (id) on delete cascade,
    role text not null check (role in ('owner', 'editor', 'viewer')),
    created_at timestamptz not null default now(),
    primary key (project_id, user_id)
);
create index if not exists project_members_user on public.project_members (user_id);

create table if not exists public.project_invitations (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    email text not null check (email = lower(btrim(email)) and email like '_%@_%' and length(email) <= 320),
    role text not null check (role in ('editor', 'viewer')),
    invited_by uuid references auth.users (id) on delete set null,
    created_at timestamptz not null default now(),
    unique (project_id, email)
);

create table if not exists public.routes (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    name text not null check (length(name) <= 500),
    gpx_path text not null,
    distance_km numeric(12, 2),
    gain_m integer,
    loss_m integer,
    bbox double precision[] check (bbox is null or cardinality(bbox) = 4),
    variant_of uuid,
    variant_reason text check (length(variant_reason) <= 1000),
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    unique (project_id, id),
    check (gpx_path = project_id::text || '/' || id::text || '.gpx'),
    -- A variant points at a route of the same project; losing that route leaves it a plain route.
    foreign key (project_id, variant_of) references public.routes (project_id, id) on delete set null (variant_of)
);

create table if not exists public.stages (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    position integer not null default 1,
    title text not null default '' check (length(title) <= 500),
    day date,
    start_time time,
    start_km numeric,
    end_km numeric,
    distance_km numeric(12, 1),
    gain_m integer,
    loss_m integer,
    moving_hours numeric(8, 2),
    notes text check (length(notes) <= 20000),
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    unique (project_id, id)
);

create table if not exists public.stops (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    stage_id uuid not null,
    kind text not null default 'other' check (kind in ('rest', 'meal', 'visit', 'overnight', 'other')),
    name text not null default '' check (length(name) <= 500),
    duration_min integer,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    foreign key (project_id, stage_id) references public.stages (project_id, id) on delete cascade
);

create table if not exists public.budget_items (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    category text not null default 'other' check (
        category in ('accommodation', 'food', 'fuel', 'tolls', 'transport', 'activities', 'gear', 'other')
    ),
    label text not null default '' check (length(label) <= 500),
    planned_amount numeric,
    actual_amount numeric,
    paid_by uuid references auth.users (id) on delete set null,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);

create table if not exists public.checklist_items (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    list_name text not null default '' check (length(list_name) <= 200),
    label text not null default '' check (length(label) <= 500),
    position integer not null default 1,
    done boolean not null default false,
    assignee uuid references auth.users (id) on delete set null,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);

create table if not exists public.documents (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    stage_id uuid,
    name text not null check (length(name) <= 500),
    storage_path text not null check (split_part(storage_path, '/', 1) = project_id::text),
    mime_type text check (length(mime_type) <= 200),
    size_bytes bigint,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    foreign key (project_id, stage_id) references public.stages (project_id, id) on delete set null (stage_id)
);

create table if not exists public.journal_entries (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    stage_id uuid,
    day date,
    text text not null default '' check (length(text) <= 50000),
    photo_paths text[] not null default '{}',
    actual_route_id uuid,
    author uuid references auth.users (id) on delete set null,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    foreign key (project_id, stage_id) references public.stages (project_id, id) on delete set null (stage_id),
    foreign key (project_id, actual_route_id) references public.routes (project_id, id)
        on delete set null (actual_route_id)
);

-- Role helpers. SECURITY DEFINER so the rules on project_members do not recurse into themselves. Volatile,
-- so the rule checking a new project sees the owner row its insert trigger has just written.
create or replace function private.project_role(p_project uuid) returns text
language sql volatile security definer set search_path = ''
as $$
    select m.role from public.project_members m where m.project_id = p_project and m.user_id = auth.uid()
$$;

create or replace function private.is_member(p_project uuid) returns boolean
language sql stable security definer set search_path = ''
as $$ select private.project_role(p_project) is not null $$;

create or replace function private.can_write(p_project uuid) returns boolean
language sql stable security definer set search_path = ''
as $$ select coalesce(private.project_role(p_project) in ('owner', 'editor'), false) $$;

create or replace function private.is_owner(p_project uuid) returns boolean
language sql stable security definer set search_path = ''
as $$ select coalesce(private.project_role(p_project) = 'owner', false) $$;

-- Members, and any signed-in user for a project shared as a template.
create or replace function private.can_see(p_project uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
    select private.is_member(p_project)
        or (auth.uid() is not null
            and exists (select from public.projects p where p.id = p_project and p.is_template))
$$;

create or replace function private.shares_project(p_user uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
    select exists (
        select from public.project_members a join public.project_members b using (project_id)
        where a.user_id = auth.uid() and b.user_id = p_user
    )
$$;

grant execute on all functions in schema private to anon, authenticated, service_role;

-- Triggers.
create or replace function private.touch_updated_at() returns trigger
language plpgsql set search_path = ''
as $$ begin new.updated_at := now(); return new; end $$;

-- Columns named in the trigger's arguments never change: rows do not move to another project, and a
-- membership does not change hands.
create or replace function private.keep_columns() returns trigger
language plpgsql set search_path = ''
as $$
declare
    v_column text;
begin
    foreach v_column in array tg_argv loop
        if to_jsonb(new) -> v_column is distinct from to_jsonb(old) -> v_column then
            raise exception '% cannot change', v_column using errcode = '42501';
        end if;
    end loop;
    return new;
end
$$;

create or replace function private.project_before_insert() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
    if auth.uid() is null then
        raise exception 'sign in to create a project' using errcode = '42501';
    end if;
    new.created_by := auth.uid();
    new.name := btrim(new.name);
    insert into public.project_members (project_id, user_id, role) values (new.id, new.created_by, 'owner');
    return new;
end
$$;

create or replace function private.project_before_update() returns trigger
language plpgsql set search_path = ''
as $$
begin
    new.created_by := old.created_by;
    new.created_at := old.created_at;
    if new.is_template is distinct from old.is_template and not private.is_owner(old.id)
        and auth.role() is distinct from 'service_role'
    then
        raise exception 'only owners share a project as a template' using errcode = '42501';
    end if;
    return new;
end
$$;

-- A project always keeps an owner; the rows of a project being deleted go with it.
create or replace function private.keep_an_owner() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
    if old.role = 'owner'
        and (tg_op = 'DELETE' or new.role <> 'owner' or new.user_id <> old.user_id)
        and exists (select from public.projects p where p.id = old.project_id)
        and exists (select from auth.users u where u.id = old.user_id)
        and not exists (
            select from public.project_members m
            where m.project_id = old.project_id and m.role = 'owner' and m.user_id <> old.user_id
        )
    then
        raise exception 'a project needs at least one owner' using errcode = 'P0001';
    end if;
    return coalesce(new, old);
end
$$;

create or replace function private.journal_author() returns trigger
language plpgsql set search_path = ''
as $$
begin
    if tg_op = 'INSERT' then
        new.author := auth.uid();
    else
        new.author := old.author;
        new.created_at := old.created_at;
    end if;
    return new;
end
$$;

create or replace function private.invitation_before_write() returns trigger
language plpgsql set search_path = ''
as $$
begin
    new.email := lower(btrim(new.email));
    new.invited_by := auth.uid();
    return new;
end
$$;

create or replace function private.profile_for_user() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
    insert into public.profiles (id, display_name, avatar_url)
    values (
        new.id,
        coalesce(new.raw_user_meta_data ->> 'full_name', new.raw_user_meta_data ->> 'name'),
        new.raw_user_meta_data ->> 'avatar_url'
    )
    on conflict (id) do update set
        display_name = coalesce(excluded.display_name, public.profiles.display_name),
        avatar_url = coalesce(excluded.avatar_url, public.profiles.avatar_url);
    return new;
end
$$;

drop trigger if exists on_user_written on auth.users;
create trigger on_user_written after insert or update of raw_user_meta_data on auth.users
    for each row execute function private.profile_for_user();

drop trigger if exists project_before_insert on public.projects;
create trigger project_before_insert before insert on public.projects
    for each row execute function private.project_before_insert();
drop trigger if exists project_before_update on public.projects;
create trigger project_before_update before update on public.projects
    for each row execute function private.project_before_update();

drop trigger if exists keep_an_owner on public.project_members;
create trigger keep_an_owner before update or delete on public.project_members
    for each row execute function private.keep_an_owner();
drop trigger if exists keep_member on public.project_members;
create trigger keep_member before update on public.project_members
    for each row execute function private.keep_columns('user_id');

drop trigger if exists invitation_before_write on public.project_invitations;
create trigger invitation_before_write before insert or update on public.project_invitations
    for each row execute function private.invitation_before_write();

drop trigger if exists journal_author on public.journal_entries;
create trigger journal_author before insert or update on public.journal_entries
    for each row execute function private.journal_author();

do $$
declare
    t text;
begin
    foreach t in array array['projects', 'routes', 'stages', 'stops', 'budget_items', 'checklist_items',
                             'documents', 'journal_entries']
    loop
        execute format('drop trigger if exists touch_updated_at on public.%I', t);
        execute format('create trigger touch_updated_at before update on public.%I
                        for each row execute function private.touch_updated_at()', t);
    end loop;
    foreach t in array array['project_members', 'project_invitations', 'routes', 'stages', 'stops',
                             'budget_items', 'checklist_items', 'documents', 'journal_entries']
    loop
        execute format('drop trigger if exists keep_project on public.%I', t);
        execute format('create trigger keep_project before update on public.%I
                        for each row execute function private.keep_columns(''project_id'')', t);
    end loop;
end
$$;

-- Row-level security.
alter table public.profiles enable row level security;
alter table public.projects enable row level security;
alter table public.project_members enable row level security;
alter table public.project_invitations enable row level security;
alter table public.routes enable row level security;
alter table public.stages enable row level security;
alter table public.stops enable row level security;
alter table public.budget_items enable row level security;
alter table public.checklist_items enable row level security;
alter table public.documents enable row level security;
alter table public.journal_entries enable row level security;

grant select on public.profiles to authenticated;
grant select, insert, update, delete on public.projects, public.project_members, public.project_invitations,
    public.routes, public.stages, public.stops, public.budget_items, public.checklist_items, public.documents,
    public.journal_entries to authenticated;
grant select, insert, update, delete on all tables in schema public to service_role;

drop policy if exists profiles_read on public.profiles;
create policy profiles_read on public.profiles for select to authenticated
    using (id = auth.uid() or private.shares_project(id));

drop policy if exists projects_read on public.projects;
create policy projects_read on public.projects for select to authenticated using (private.can_see(id));
drop policy if exists projects_insert on public.projects;
create policy projects_insert on public.projects for insert to authenticated with check (auth.uid() is not null);
drop policy if exists projects_update on public.projects;
create policy projects_update on public.projects for update to authenticated
    using (private.can_write(id)) with check (private.can_write(id));
drop policy if exists projects_delete on public.projects;
create policy projects_delete on public.projects for delete to authenticated using (private.is_owner(id));

drop policy if exists members_read on public.project_members;
create policy members_read on public.project_members for select to authenticated
    using (private.is_member(project_id));
-- No insert rule: people join only through an invitation they accept (accept_invitations), never by being
-- added directly; the owner row is written by the project's insert trigger.
drop policy if exists members_insert on public.project_members;
drop policy if exists members_update on public.project_members;
create policy members_update on public.project_members for update to authenticated
    using (private.is_owner(project_id)) with check (private.is_owner(project_id));
drop policy if exists members_delete on public.project_members;
create policy members_delete on public.project_members for delete to authenticated
    using (private.is_owner(project_id) or user_id = auth.uid());

drop policy if exists invitations_owner on public.project_invitations;
create policy invitations_owner on public.project_invitations for all to authenticated
    using (private.is_owner(project_id)) with check (private.is_owner(project_id));

-- Routes and stages are the public part of a template; the other trip tables stay with the members.
do $$
declare
    t text;
begin
    foreach t in array array['routes', 'stages', 'stops', 'budget_items', 'checklist_items', 'documents',
                             'journal_entries']
    loop
        execute format('drop policy if exists %I on public.%I', t || '_read', t);
        execute format('create policy %I on public.%I for select to authenticated using (%s)', t || '_read', t,
                       case when t in ('routes', 'stages') then 'private.can_see(project_id)'
                            else 'private.is_member(project_id)' end);
        execute format('drop policy if exists %I on public.%I', t || '_insert', t);
        execute format('create policy %I on public.%I for insert to authenticated
                        with check (private.can_write(project_id))', t || '_insert', t);
        execute format('drop policy if exists %I on public.%I', t || '_update', t);
        execute format('create policy %I on public.%I for update to authenticated
                        using (private.can_write(project_id)) with check (private.can_write(project_id))',
                       t || '_update', t);
        execute format('drop policy if exists %I on public.%I', t || '_delete', t);
        execute format('create policy %I on public.%I for delete to authenticated
                        using (private.can_write(project_id))', t || '_delete', t);
    end loop;
end
$$;
