-- Usage analytics: anyone may add events, nobody reads them except through analytics_summary.

create table if not exists public.analytics_events (
    id bigint generated always as identity primary key,
    created_at timestamptz not null default now(),
    visitor_id text not null check (length(visitor_id) <= 64),
    session_id text not null check (length(session_id) <= 64),
    path text not null check (length(path) <= 200),
    lang text not null check (length(lang) <= 16),
    platform text not null check (length(platform) <= 32),
    device text not null check (length(device) <= 16),
    timezone text check (length(timezone) <= 64),
    signed_in boolean not null default false,
    name text not null check (length(name) <= 64),
    props jsonb not null default '{}' check (jsonb_typeof(props) = 'object' and length(props::text) <= 4096),
    referrer text check (length(referrer) <= 100)
);
create index if not exists analytics_events_time on public.analytics_events (created_at);

alter table public.analytics_events enable row level security;
grant insert (visitor_id, session_id, path, lang, platform, device, timezone, signed_in, name, props, referrer)
    on public.analytics_events to anon, authenticated;
drop policy if exists analytics_insert on public.analytics_events;
create policy analytics_insert on public.analytics_events for insert to anon, authenticated with check (true);

-- Who may read the summary: the service role, or an account whose app metadata (written only by the service
-- role) carries "analytics_admin": true.
create or replace function private.is_analytics_admin() returns boolean
language sql stable security definer set search_path = ''
as $$
    select auth.role() = 'service_role'
        or coalesce((select (u.raw_app_meta_data ->> 'analytics_admin')::boolean
                     from auth.users u where u.id = auth.uid()), false)
$$;

create or replace function public.analytics_summary(from_ts timestamptz, to_ts timestamptz) returns jsonb
language plpgsql stable security definer set search_path = ''
as $$
declare
    v_result jsonb;
begin
    if not private.is_analytics_admin() then
        raise exception 'not allowed' using errcode = '42501';
    end if;
    with ev as (
        select * from public.analytics_events e where e.created_at >= from_ts and e.created_at < to_ts
    ), sessions as (
        select session_id,
               extract(epoch from max(created_at) - min(created_at)) / 60 as minutes,
               count(*) filter (where name = 'page_view') as views,
               count(*) filter (where name not in ('page_view', 'session.start')) as actions,
               bool_or(signed_in) as signed_in,
               bool_or(path ~ '^(/[a-z]{2}(-[A-Z]{2})?)?/app(/|$)') as used_app,
               bool_or(name in ('file.load', 'route.draw', 'ai.create', 'stages.create')) as had_route,
               bool_or(name in ('file.export', 'share.target', 'share.native', 'sheet.print', 'publish.service'))
                   as exported
        from ev group by session_id
    )
    select jsonb_build_object(
        'totals', (select jsonb_build_object(
            'visitors', (select count(distinct visitor_id) from ev),
            'sessions', (select count(*) from sessions),
            'page_views', (select count(*) from ev where name = 'page_view'),
            'events', (select count(*) from ev where name <> 'session.start'),
            'avg_session_minutes', (select coalesce(round(avg(minutes)::numeric, 1), 0) from sessions),
            'bounce_rate', (select coalesce(round(100.0 * count(*) filter (where views <= 1 and actions = 0)
                                                  / nullif(count(*), 0), 1), 0) from sessions),
            'signed_in_sessions', (select count(*) from sessions where signed_in))),
        'accounts', jsonb_build_object(
            'total', (select count(*) from auth.users),
            'new', (select count(*) from auth.users u where u.created_at >= from_ts and u.created_at < to_ts),
            'projects', (select count(*) from public.projects),
            'routes', (select count(*) from public.routes),
            'active', (select count(*) from auth.users u
                       where u.last_sign_in_at >= from_ts and u.last_sign_in_at < to_ts),
            'daily', (select coalesce(jsonb_agg(jsonb_build_object('day', d, 'count', n) order by d), '[]')
                      from (select to_char(u.created_at at time zone 'UTC', 'YYYY-MM-DD') d, count(*) n
                            from auth.users u where u.created_at >= from_ts and u.created_at < to_ts
                            group by 1) x)),
        'daily', (select coalesce(jsonb_agg(jsonb_build_object('day', d, 'visitors', v, 'sessions', s,
                                                               'page_views', p) order by d), '[]')
                  from (select to_char(created_at at time zone 'UTC', 'YYYY-MM-DD') d,
                               count(distinct visitor_id) v, count(distinct session_id) s,
                               count(*) filter (where name = 'page_view') p
                        from ev group by 1) x),
        'tools', (select coalesce(jsonb_agg(jsonb_build_object('tool', t, 'opens', o, 'sessions', s)
                                            order by o desc, t), '[]')
                  from (select props ->> 'tool' t, count(*) o, count(distinct session_id) s
                        from ev where name = 'tool.open' and props ? 'tool' group by 1) x),
        'actions', (select coalesce(jsonb_agg(jsonb_build_object('name', n, 'count', c) order by c desc, n), '[]')
                    from (select name n, count(*) c from ev
                          where name not in ('page_view', 'session.start') group by 1) x),
        'funnel', (select jsonb_build_object(
            'sessions', count(*),
            'used_app', count(*) filter (where used_app),
            'had_route', count(*) filter (where had_route),
            'exported', count(*) filter (where exported)) from sessions),
        'hours', (select coalesce(jsonb_agg(jsonb_build_object('hour', h, 'sessions', s) order by h), '[]')
                  from (select extract(hour from created_at at time zone 'Europe/Madrid')::int h,
                               count(distinct session_id) s from ev group by 1) x),
        'devices', (select coalesce(jsonb_agg(jsonb_build_object('key', k, 'visitors', v) order by v desc, k), '[]')
                    from (select device k, count(distinct visitor_id) v from ev group by 1) x),
        'platforms', (select coalesce(jsonb_agg(jsonb_build_object('key', k, 'visitors', v) order by v desc, k),
                                      '[]')
                      from (select platform k, count(distinct visitor_id) v from ev group by 1) x),
        'languages', (select coalesce(jsonb_agg(jsonb_build_object('key', k, 'visitors', v) order by v desc, k),
                                      '[]')
                      from (select lang k, count(distinct visitor_id) v from ev group by 1) x),
        'timezones', (select coalesce(jsonb_agg(jsonb_build_object('key', k, 'visitors', v) order by v desc, k),
                                      '[]')
                      from (select coalesce(timezone, '') k, count(distinct visitor_id) v from ev group by 1
                            order by 2 desc, 1 limit 30) x),
        'pages', (select coalesce(jsonb_agg(jsonb_build_object('path', p, 'views', c, 'visitors', v)
                                            order by c desc, p), '[]')
                  from (select path p, count(*) c, count(distinct visitor_id) v from ev where name = 'page_view'
                        group by 1 order by 2 desc, 1 limit 30) x),
        'referrers', (select coalesce(jsonb_agg(jsonb_build_object('key', k, 'sessions', s) order by s desc, k),
                                      '[]')
                      from (select referrer k, count(distinct session_id) s from ev where referrer is not null
                            group by 1 order by 2 desc, 1 limit 30) x),
        'details', (select coalesce(jsonb_agg(jsonb_build_object('name', n, 'value', v, 'count', c)
                                              order by c desc, n, v), '[]')
                    from (select e.name n, p.value v, count(*) c
                          from ev e cross join lateral jsonb_each_text(e.props) p
                          where e.name not in ('page_view', 'session.start', 'tool.open')
                            and jsonb_typeof(e.props -> p.key) = 'string'
                          group by 1, 2 order by 3 desc, 1, 2 limit 100) x),
        'recent', (select coalesce(jsonb_agg(jsonb_build_object('created_at', created_at, 'name', name,
                                                                'path', path, 'props', props, 'device', device,
                                                                'platform', platform, 'signed_in', signed_in)
                                             order by created_at desc, id desc), '[]')
                   from (select * from ev order by created_at desc, id desc limit 50) x)
    ) into v_result;
    return v_result;
end
$$;

revoke execute on function public.analytics_summary(timestamptz, timestamptz) from public, anon;
grant execute on function public.analytics_summary(timestamptz, timestamptz) to authenticated, service_role;
