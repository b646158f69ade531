-- Sessions keep the plans of the statements that read the worker cards (every shift list, hours
-- list and report). A plan made while the cards were few goes on reading them as if they still
-- were, at several times the cost, until the server takes the cards' statistics again, which it
-- does on its own only a while later. A refresh that changed many cards now takes them at once,
-- and every session plans its statements anew.
-- Safe to run again: replaces a function, never drops data. Runs after the steps before it.

set client_min_messages = warning;

create or replace function accounts_dep.refresh_worker_cards() returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp set enable_nestloop = off as $$
declare
    taken text;
    changed bigint;
begin
    if exists (select 1 from accounts_dep.person_signature
               where signature = accounts_dep.person_table_signature()) then
        return;
    end if;
    lock table accounts_dep.worker_card in exclusive mode;
    -- Another station may have taken the same change while this one waited; the signature is
    -- read before the cards, so a change made meanwhile makes the next check fail.
    taken := accounts_dep.person_table_signature();
    if exists (select 1 from accounts_dep.person_signature where signature = taken) then
        return;
    end if;
    with cards as (
      select distinct on (code) code, s_caption from (
        select case when digits = '' then 0 when length(digits) <= 18 then digits::bigint end as code,
               s_caption, b_employee, id from (
          select ltrim(substring(s_code from '[0-9]+'), '0') as digits, s_caption, b_employee, id
          from cmn_contractor.person where s_code ~ '^[[:space:]]*[0-9]+[[:space:]]*$') coded) parsed
      where code is not null
      order by code, b_employee desc nulls last, id),
    gone as (delete from accounts_dep.worker_card card
             where not exists (select 1 from cards where cards.code = card.code) returning 1),
    written as (insert into accounts_dep.worker_card (code, s_caption) select code, s_caption from cards
                on conflict (code) do update set s_caption = excluded.s_caption
                where worker_card.s_caption is distinct from excluded.s_caption returning 1)
    select (select count(*) from gone) + (select count(*) from written) into changed;
    -- As the server's own upkeep counts a table as changed enough: 50 rows and a tenth of it.
    if changed > 50 + 0.1 * greatest((select reltuples from pg_class
                                       where oid = 'accounts_dep.worker_card'::regclass), 0) then
        analyze accounts_dep.worker_card;
    end if;
    delete from accounts_dep.person_signature;
    insert into accounts_dep.person_signature (signature) values (taken);
end
$$;
