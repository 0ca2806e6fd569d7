-- Storage: the two buckets and their rules. An object's first folder is its project.

insert into storage.buckets (id, name, public) values ('gpx', 'gpx', false), ('documents', 'documents', false)
on conflict (id) do nothing;

-- The project of an object path, or null when its first folder is not a project id.
create or replace function private.object_project(p_name text) returns uuid
language sql immutable set search_path = ''
as $$
    select case when split_part(p_name, '/', 1) ~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
                then split_part(p_name, '/', 1)::uuid end
$$;
grant execute on function private.object_project(text) to anon, authenticated, service_role;

-- Route files follow their routes (templates included); documents and photos stay with the members.
drop policy if exists gpx_read on storage.objects;
create policy gpx_read on storage.objects for select to authenticated
    using (bucket_id = 'gpx' and private.can_see(private.object_project(name)));
drop policy if exists documents_read on storage.objects;
create policy documents_read on storage.objects for select to authenticated
    using (bucket_id = 'documents' and private.is_member(private.object_project(name)));

drop policy if exists project_files_insert on storage.objects;
create policy project_files_insert on storage.objects for insert to authenticated
    with check (bucket_id in ('gpx', 'documents') and private.can_write(private.object_project(name)));
drop policy if exists project_files_update on storage.objects;
create policy project_files_update on storage.objects for update to authenticated
    using (bucket_id = 'gpx' and private.can_write(private.object_project(name)))
    with check (bucket_id = 'gpx' and private.can_write(private.object_project(name)));
drop policy if exists project_files_delete on storage.objects;
create policy project_files_delete on storage.objects for delete to authenticated
    using (bucket_id in ('gpx', 'documents') and private.can_write(private.object_project(name)));
