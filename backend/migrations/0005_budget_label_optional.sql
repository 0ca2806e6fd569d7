-- A budget item may be added with nothing but its category: the client writes no concept as null.
alter table public.budget_items alter column label drop not null;
