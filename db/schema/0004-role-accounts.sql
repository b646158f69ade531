-- Each role works through a database account of its own with that role's rights (granted by
-- piecework-cli schema apply), and a gate account opens the program before the login. What
-- the accounts may do beyond their table rights runs in these functions, as their owner, with
-- a search path nobody can put objects into.
-- Safe to run again: replaces functions, never drops data. Runs after the steps before it.

set client_min_messages = warning;

-- The gate's only work, and every account's version check: raises the stored build stamp to
-- the build's and tells whether a newer build has run on this database.
create or replace function accounts_dep.raise_build_stamp(build_date integer, build_time integer)
returns boolean language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
    update accounts_dep.ver set d = build_date, t = build_time
    where d < build_date or (d = build_date and t < build_time);
    -- At most one row: two builds starting on an empty table add one between them.
    insert into accounts_dep.ver (d, t)
    select build_date, build_time where not exists (select 1 from accounts_dep.ver)
    on conflict do nothing;
    return exists (select 1 from accounts_dep.ver where d > build_date or (d = build_date and t > build_time));
end
$$;

-- What the person table looks like without reading it: its newest id through its primary key,
-- and the server's counters of rows written and removed (with this session's own, which the
-- server counts only later). Where the server keeps no counters it never repeats. Asked by the
-- refresh below, as its owner.
create or replace function accounts_dep.person_table_signature() returns text
language sql stable as $$
select concat_ws('/', person.oid, (select max(id) from cmn_contractor.person),
  pg_stat_get_tuples_inserted(person.oid) + pg_stat_get_xact_tuples_inserted(person.oid),
  pg_stat_get_tuples_updated(person.oid) + pg_stat_get_xact_tuples_updated(person.oid),
  pg_stat_get_tuples_deleted(person.oid) + pg_stat_get_xact_tuples_deleted(person.oid),
  pg_stat_get_live_tuples(person.oid),
  case when current_setting('track_counts') = 'off' then clock_timestamp() end)
from (select 'cmn_contractor.person'::regclass::oid) person(oid)
$$;

-- Takes the ERP's person cards as the program's workers whenever the person table has changed:
-- one card per code (the code's digits, when the whole code is digits with blanks around; beyond
-- 18 significant digits no number is meant), the employee's card first, then the lowest id.
-- Every account may run it; none may write the cards itself.
-- The session keeps the statement's plan, made when the cards may have been few: a nested loop
-- over thousands of cards would then hold the cards' lock, and every list, for many minutes.
-- Without nested loops the cards are matched by hashing, whatever the plan's estimates.
create or replace function accounts_dep.refresh_worker_cards() returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp set enable_nestloop = off as $$
declare
    taken text;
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
             where not exists (select 1 from cards where cards.code = card.code))
    insert into accounts_dep.worker_card (code, s_caption) select code, s_caption from cards
    on conflict (code) do update set s_caption = excluded.s_caption
    where worker_card.s_caption is distinct from excluded.s_caption;
    delete from accounts_dep.person_signature;
    insert into accounts_dep.person_signature (signature) values (taken);
end
$$;

-- The day-hours upkeep: the worker's day column of the hours row of that shift and month := the
-- total hours of the worker's records of that shift and date. Only derived figures are written,
-- so an account that adds records may run it without any right on the hours table.
create or replace function accounts_dep.upkeep_day_hours(worker integer, shift integer, work_day date,
                                                         add_missing boolean)
returns void language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    total bigint;
    changed bigint;
    day_column text := format('d%s', extract(day from work_day)::integer);
begin
    select coalesce(sum(s.time), 0) into total from accounts_dep.smena s
    where s.w_id = worker and s.smena = shift and s.data = work_day;
    execute format('update accounts_dep.h_tabel set %I = $1 where w_id = $2 and smena = $3 and month = $4 and year = $5',
                   day_column)
        using total, worker, shift, extract(month from work_day)::integer, extract(year from work_day)::integer;
    get diagnostics changed = row_count;
    if changed = 0 and add_missing then
        execute format('insert into accounts_dep.h_tabel (smena, w_id, month, year, %I) values ($1, $2, $3, $4, $5)',
                       day_column)
            using shift, worker, extract(month from work_day)::integer, extract(year from work_day)::integer, total;
    end if;
end
$$;

-- A save holds its product and operation until it ends, so a delete of either waits and sees
-- the new use; a row lock that a table right for reading alone does not give.
create or replace function accounts_dep.hold_entry_references(product integer, operation integer) returns integer
language sql security definer set search_path = pg_catalog, pg_temp as $$
select count(*)::integer from (select id from accounts_dep.izdel where id = product for key share) held_product,
    (select id from accounts_dep.oper where id = operation for key share) held_operation
$$;

-- Confirming is the warehouse's (and the administrator's): an account that may not change the
-- confirmation mark may not add a record confirmed either. Once per statement, so a bulk load
-- pays one look at its rows.
create or replace function accounts_dep.smena_refuse_confirmed_insert() returns trigger
language plpgsql set search_path = pg_catalog, pg_temp as $$
begin
    if not has_column_privilege(session_user, 'accounts_dep.smena'::regclass, 'ok', 'UPDATE')
       and exists (select 1 from new_rows where ok is distinct from 'no') then
        raise exception using errcode = '42501',
            message = 'Запись добавляется неподтверждённой: подтверждает её склад или администратор.';
    end if;
    return null;
end
$$;
drop trigger if exists smena_confirmed_insert on accounts_dep.smena;
create trigger smena_confirmed_insert after insert on accounts_dep.smena
    referencing new table as new_rows for each statement
    execute function accounts_dep.smena_refuse_confirmed_insert();

-- The history and the log of months are written by the server whatever account changed the
-- rows, and no account writes them itself. The session's user is still the account.
alter function accounts_dep.record_history() security definer set search_path = pg_catalog, pg_temp;
alter function accounts_dep.log_month() security definer set search_path = pg_catalog, pg_temp;

-- The legacy import restarts a table's key generator after its highest key, which only the
-- generator's owner may do; an administrator's account does it here. Only the key generators of
-- the program's own tables: an identity or owned sequence, or one a column's default takes.
create or replace function accounts_dep.restart_key_generator(generator regclass, next_key bigint) returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
    if not exists (select 1 from pg_depend d join pg_class t on t.oid = d.refobjid
                   where d.classid = 'pg_class'::regclass and d.objid = generator
                     and d.refclassid = 'pg_class'::regclass
                     and t.relnamespace = 'accounts_dep'::regnamespace)
       and not exists (select 1 from pg_attrdef ad join pg_class t on t.oid = ad.adrelid
                       join pg_depend d on d.classid = 'pg_attrdef'::regclass and d.objid = ad.oid
                       where d.refobjid = generator and t.relnamespace = 'accounts_dep'::regnamespace) then
        raise exception using errcode = '42501',
            message = format('%s is not a key generator of the program''s tables', generator);
    end if;
    execute format('alter sequence %s restart with %s', generator, next_key);
end
$$;

-- A new key of a role's account as a SCRAM verifier computed by piecework-cli role set-key: the
-- key itself never reaches the server. Runs with the rights of whoever calls it (who may change
-- the accounts' passwords); nobody else may call it.
create or replace function accounts_dep.set_account_verifier(account text, verifier text) returns void
language plpgsql set search_path = pg_catalog, pg_temp as $$
begin
    if account !~ '^piecework_[a-z0-9]+$' or account = 'piecework_gate' then
        raise exception using errcode = '22023', message = format('%s is not a role account', account);
    end if;
    if verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' then
        raise exception using errcode = '22023', message = 'not a SCRAM-SHA-256 verifier';
    end if;
    execute format('alter role %I password %L', account, verifier);
end
$$;
revoke all on function accounts_dep.set_account_verifier(text, text) from public;
