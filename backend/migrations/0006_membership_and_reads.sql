-- Membership comes only from creating a new project and from invitations; stored file paths stay inside their
-- row's project; visitors of a template read its trip tables and members, read-only.

-- The owner row is written after the project row is really inserted. Before, it was written ahead of the
-- conflict check, so an upsert naming an existing project's id made its caller an owner of that project.
create or replace function private.project_before_insert() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
    if auth.uid() is null then
        raise exception 'sign in to create a project' using errcode = '42501';
    end if;
    new.created_by := auth.uid();
    new.name := btrim(new.name);
    return new;
end
$$;

create or replace function private.project_after_insert() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
    insert into public.project_members (project_id, user_id, role) values (new.id, new.created_by, 'owner');
    return null;
end
$$;

drop trigger if exists project_after_insert on public.projects;
create trigger project_after_insert after insert on public.projects
    for each row execute function private.project_after_insert();

-- The owner row no longer comes before its project.
alter table public.project_members alter constraint project_members_project_id_fkey not deferrable;

-- A project being inserted by its creator, checked before its owner row exists (the creator reads it back in
-- the same statement). A project already stored is never new, so an upsert over it is not.
create or replace function private.is_new_project(p_project uuid, p_created_by uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
    select p_created_by = auth.uid() and not exists (select from public.projects p where p.id = p_project)
$$;
grant execute on function private.is_new_project(uuid, uuid) to authenticated, service_role;

drop policy if exists projects_read on public.projects;
create policy projects_read on public.projects for select to authenticated
    using (private.can_see(id) or private.is_new_project(id, created_by));

-- Stored paths: "<project>/<name>", with no empty, "." or ".." folder, inside the row's own project.
create or replace function private.in_project_folder(p_project uuid, p_path text) returns boolean
language sql immutable set search_path = ''
as $$
    select coalesce(p_path like p_project::text || '/_%' and ('/' || p_path || '/') !~ '/\.{0,2}/', false)
$$;

create or replace function private.all_in_project_folder(p_project uuid, p_paths text[]) returns boolean
language sql immutable set search_path = ''
as $$
    select not exists (select from unnest(p_paths) p where not private.in_project_folder(p_project, p))
$$;
grant execute on function private.in_project_folder(uuid, text), private.all_in_project_folder(uuid, text[])
    to anon, authenticated, service_role;

-- Not validated against rows already stored, so the migration deploys over any data; every new or changed
-- row is checked. A document's path replaces its earlier first-folder check.
alter table public.documents drop constraint if exists documents_check;
alter table public.documents drop constraint if exists documents_storage_path_in_project;
alter table public.documents add constraint documents_storage_path_in_project
    check (private.in_project_folder(project_id, storage_path)) not valid;
alter table public.journal_entries drop constraint if exists journal_entries_photo_paths_in_project;
alter table public.journal_entries add constraint journal_entries_photo_paths_in_project
    check (private.all_in_project_folder(project_id, photo_paths)) not valid;

-- Whoever may see a project may read its members and their profiles.
create or replace function private.sees_member(p_user uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
    select exists (select from public.project_members m where m.user_id = p_user and private.can_see(m.project_id))
$$;
grant execute on function private.sees_member(uuid) to authenticated, service_role;

drop policy if exists profiles_read on public.profiles;
create policy profiles_read on public.profiles for select to authenticated
    using (id = auth.uid() or private.sees_member(id));

drop policy if exists members_read on public.project_members;
create policy members_read on public.project_members for select to authenticated
    using (private.can_see(project_id));

-- A template is read whole by its visitors; writing stays with owners and editors, and its files in the
-- documents bucket with the members.
do $$
declare
    t text;
begin
    foreach t in array array['stops', 'budget_items', 'checklist_items', 'documents', 'journal_entries']
    loop
        execute format('drop policy if exists %I on public.%I', t || '_read', t);
        execute format('create policy %I on public.%I for select to authenticated using (private.can_see(project_id))',
                       t || '_read', t);
    end loop;
end
$$;
