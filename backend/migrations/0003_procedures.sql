-- Remote procedures of the cloud projects. Each checks its caller itself, as it runs with its owner's rights.

-- Turns the invitations for the caller's confirmed address into memberships; returns how many it took.
create or replace function public.accept_invitations() returns integer
language plpgsql security definer set search_path = ''
as $$
declare
    v_email text;
    v_count integer;
begin
    if auth.uid() is null then
        raise exception 'sign in to accept invitations' using errcode = '42501';
    end if;
    select lower(btrim(u.email)) into v_email
    from auth.users u where u.id = auth.uid() and u.email_confirmed_at is not null;
    if v_email is null then
        return 0;
    end if;
    with taken as (
        delete from public.project_invitations i where i.email = v_email returning i.project_id, i.role
    ), joined as (
        insert into public.project_members (project_id, user_id, role)
        select t.project_id, auth.uid(), t.role from taken t
        on conflict (project_id, user_id) do nothing
        returning 1
    )
    select count(*) into v_count from joined;
    return v_count;
end
$$;

-- Copies a project the caller can see into a new project the caller owns. Route rows get their own file
-- paths in the new project; the answer lists the route files the client copies in storage:
-- {"id": new project id, "files": [{"from": source path, "to": new path}]}.
-- A template visitor gets the routes and stages; members also get stops, budget and checklist. Documents and journal entries stay with the source project.
create or replace function public.duplicate_project(p_project uuid, p_name text) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
    v_new uuid := gen_random_uuid();
    v_member boolean := private.is_member(p_project);
    v_files jsonb;
begin
    if auth.uid() is null or not private.can_see(p_project) then
        raise exception 'project not found' using errcode = '42501';
    end if;
    insert into public.projects (id, name, description)
    select v_new, coalesce(nullif(btrim(p_name), ''), p.name), p.description
    from public.projects p where p.id = p_project;

    create temporary table pg_temp.route_map on commit drop as
        select r.id as old_id, gen_random_uuid() as new_id from public.routes r where r.project_id = p_project;
    insert into public.routes (id, project_id, name, gpx_path, distance_km, gain_m, loss_m, bbox, variant_reason,
                               created_at)
    select m.new_id, v_new, r.name, v_new::text || '/' || m.new_id::text || '.gpx', r.distance_km, r.gain_m,
           r.loss_m, r.bbox, r.variant_reason, r.created_at
    from public.routes r join pg_temp.route_map m on m.old_id = r.id;
    update public.routes c set variant_of = mv.new_id
    from public.routes r join pg_temp.route_map m on m.old_id = r.id join pg_temp.route_map mv on mv.old_id = r.variant_of
    where c.id = m.new_id;

    create temporary table pg_temp.stage_map on commit drop as
        select s.id as old_id, gen_random_uuid() as new_id from public.stages s where s.project_id = p_project;
    insert into public.stages (id, project_id, position, title, day, start_time, start_km, end_km, distance_km,
                               gain_m, loss_m, moving_hours, notes)
    select m.new_id, v_new, s.position, s.title, s.day, s.start_time, s.start_km, s.end_km, s.distance_km,
           s.gain_m, s.loss_m, s.moving_hours, s.notes
    from public.stages s join pg_temp.stage_map m on m.old_id = s.id;

    if v_member then
        insert into public.stops (project_id, stage_id, kind, name, duration_min)
        select v_new, m.new_id, s.kind, s.name, s.duration_min
        from public.stops s join pg_temp.stage_map m on m.old_id = s.stage_id;
        insert into public.budget_items (project_id, category, label, planned_amount, actual_amount)
        select v_new, b.category, b.label, b.planned_amount, b.actual_amount
        from public.budget_items b where b.project_id = p_project;
        insert into public.checklist_items (project_id, list_name, label, position)
        select v_new, c.list_name, c.label, c.position
        from public.checklist_items c where c.project_id = p_project;
    end if;

    select coalesce(jsonb_agg(jsonb_build_object('from', r.gpx_path, 'to', c.gpx_path) order by r.created_at, r.id),
                    '[]')
    into v_files
    from public.routes r join pg_temp.route_map m on m.old_id = r.id join public.routes c on c.id = m.new_id;
    drop table pg_temp.route_map;
    drop table pg_temp.stage_map;
    return jsonb_build_object('id', v_new, 'files', v_files);
end
$$;

revoke execute on function public.accept_invitations() from public, anon;
revoke execute on function public.duplicate_project(uuid, text) from public, anon;
grant execute on function public.accept_invitations() to authenticated;
grant execute on function public.duplicate_project(uuid, text) to authenticated;
