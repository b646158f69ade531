-- Closed months and the history of changes, kept by the server for every session: the program,
-- the import, the hours rebuild and anyone with psql alike.
-- Safe to run again: creates what is missing, replaces functions and triggers, never drops data.
-- Runs after the steps before it.

set client_min_messages = warning;

-- Who is working, as the program tells each session (the settings stay empty in other tools;
-- the database user and the client address are recorded for them).
create or replace function accounts_dep.session_role() returns text
language sql stable as $$ select nullif(current_setting('piecework.role', true), '') $$;

create or replace function accounts_dep.session_workstation() returns text
language sql stable as $$ select nullif(current_setting('piecework.workstation', true), '') $$;

-- A month closed to changes of its production records and hours rows.
create table if not exists accounts_dep.closed_month (
    year         smallint    not null,
    month        smallint    not null check (month between 1 and 12),
    closed_at    timestamptz not null default now(),
    program_role text                 default accounts_dep.session_role(),
    workstation  text                 default accounts_dep.session_workstation(),
    db_user      text        not null default session_user,
    primary key (year, month)
);

-- Every closing and reopening, with the reason a reopening needs.
create table if not exists accounts_dep.month_log (
    id           bigint generated always as identity primary key,
    year         smallint    not null,
    month        smallint    not null,
    action       text        not null check (action in ('close', 'reopen')),
    at           timestamptz not null default now(),
    program_role text                 default accounts_dep.session_role(),
    workstation  text                 default accounts_dep.session_workstation(),
    db_user      text        not null default session_user,
    client_addr  inet                 default inet_client_addr(),
    reason       text
);

-- One change of one row (or, for the legacy import, of a whole table): the row before and
-- after as it was stored, and who changed it.
create table if not exists accounts_dep.history (
    id           bigint generated always as identity primary key,
    at           timestamptz not null default now(),
    table_name   text        not null,
    record_id    integer,
    action       text        not null check (action in ('insert', 'update', 'delete', 'import', 'truncate')),
    old_row      jsonb,
    new_row      jsonb,
    program_role text                 default accounts_dep.session_role(),
    workstation  text                 default accounts_dep.session_workstation(),
    db_user      text        not null default session_user,
    client_addr  inet                 default inet_client_addr(),
    -- The transaction of an import entry, which adds up the rows of its table's statements.
    xact         bigint
);
create index if not exists history_record on accounts_dep.history (table_name, record_id);
create index if not exists history_at on accounts_dep.history (at);
create index if not exists history_import on accounts_dep.history (xact) where xact is not null;

-- The one error of a write into a closed month; the program recognises it by its SQLSTATE.
create or replace function accounts_dep.refuse_closed_month(closed_year integer, closed_month integer)
returns void language plpgsql as $$
begin
    raise exception using
        errcode = 'P0C01',
        message = format('Месяц %s.%s закрыт: его записи нельзя добавлять, изменять и удалять. '
                         'Открыть месяц может администратор.', lpad(closed_month::text, 2, '0'), closed_year);
end
$$;

-- Statement triggers see all rows of a statement at once, so a bulk write pays one join
-- with the closed months rather than one look-up per row.
create or replace function accounts_dep.smena_refuse_closed() returns trigger
language plpgsql as $$
declare
    found_year integer;
    found_month integer;
begin
    if tg_op in ('INSERT', 'UPDATE') then
        select c.year, c.month into found_year, found_month
        from new_rows r join accounts_dep.closed_month c
          on c.year = extract(year from r.data) and c.month = extract(month from r.data)
        limit 1;
    end if;
    if found_year is null and tg_op in ('DELETE', 'UPDATE') then
        select c.year, c.month into found_year, found_month
        from old_rows r join accounts_dep.closed_month c
          on c.year = extract(year from r.data) and c.month = extract(month from r.data)
        limit 1;
    end if;
    if found_year is not null then
        perform accounts_dep.refuse_closed_month(found_year, found_month);
    end if;
    return null;
end
$$;

create or replace function accounts_dep.h_tabel_refuse_closed() returns trigger
language plpgsql as $$
declare
    found_year integer;
    found_month integer;
begin
    if tg_op in ('INSERT', 'UPDATE') then
        select c.year, c.month into found_year, found_month
        from new_rows r join accounts_dep.closed_month c on c.year = r.year and c.month = r.month
        limit 1;
    end if;
    if found_year is null and tg_op in ('DELETE', 'UPDATE') then
        select c.year, c.month into found_year, found_month
        from old_rows r join accounts_dep.closed_month c on c.year = r.year and c.month = r.month
        limit 1;
    end if;
    if found_year is not null then
        perform accounts_dep.refuse_closed_month(found_year, found_month);
    end if;
    return null;
end
$$;

-- Emptying the whole table would take the closed months' rows with it.
create or replace function accounts_dep.refuse_truncate_closed() returns trigger
language plpgsql as $$
declare
    found_year integer;
    found_month integer;
begin
    if tg_table_name = 'smena' then
        select c.year, c.month into found_year, found_month
        from accounts_dep.closed_month c
        where exists (select 1 from accounts_dep.smena s
                      where s.data >= make_date(c.year, c.month, 1)
                        and s.data < make_date(c.year, c.month, 1) + interval '1 month')
        limit 1;
    else
        select c.year, c.month into found_year, found_month
        from accounts_dep.closed_month c
        where exists (select 1 from accounts_dep.h_tabel h where h.year = c.year and h.month = c.month)
        limit 1;
    end if;
    if found_year is not null then
        perform accounts_dep.refuse_closed_month(found_year, found_month);
    end if;
    return null;
end
$$;

-- Writes the history of one statement. Inside the legacy import (the transaction's setting
-- piecework.import is on) a table's inserts and deletes add up into one entry per table and
-- transaction: old_row and new_row hold {"rows": n}, the rows deleted and the rows loaded.
create or replace function accounts_dep.record_history() returns trigger
language plpgsql as $$
declare
    changed bigint;
begin
    if tg_op <> 'UPDATE' and current_setting('piecework.import', true) = 'on' then
        if tg_op = 'INSERT' then
            select count(*) into changed from new_rows;
        else
            select count(*) into changed from old_rows;
        end if;
        update accounts_dep.history
        set old_row = jsonb_build_object('rows', (old_row ->> 'rows')::bigint + case when tg_op = 'DELETE' then changed else 0 end),
            new_row = jsonb_build_object('rows', (new_row ->> 'rows')::bigint + case when tg_op = 'INSERT' then changed else 0 end)
        where xact = txid_current() and table_name = tg_table_name and action = 'import';
        if not found then
            insert into accounts_dep.history (table_name, action, old_row, new_row, xact)
            values (tg_table_name, 'import',
                    jsonb_build_object('rows', case when tg_op = 'DELETE' then changed else 0 end),
                    jsonb_build_object('rows', case when tg_op = 'INSERT' then changed else 0 end),
                    txid_current());
        end if;
    elsif tg_op = 'INSERT' then
        insert into accounts_dep.history (table_name, record_id, action, new_row)
        select tg_table_name, r.id, 'insert', to_jsonb(r) from new_rows r;
    elsif tg_op = 'DELETE' then
        insert into accounts_dep.history (table_name, record_id, action, old_row)
        select tg_table_name, r.id, 'delete', to_jsonb(r) from old_rows r;
    elsif tg_op = 'UPDATE' then
        -- A row whose key changed shows as the old key's update to nothing and the new key's
        -- update from nothing; rows an update left as they were are not a change.
        insert into accounts_dep.history (table_name, record_id, action, old_row, new_row)
        select tg_table_name, coalesce(n.id, o.id), 'update',
               case when o.id is not null then to_jsonb(o) end, case when n.id is not null then to_jsonb(n) end
        from old_rows o full join new_rows n on n.id = o.id
        where o.id is null or n.id is null or to_jsonb(o) <> to_jsonb(n);
    else
        insert into accounts_dep.history (table_name, action) values (tg_table_name, 'truncate');
    end if;
    return null;
end
$$;

-- Closing is an insert, reopening a delete that needs a reason (the transaction's setting
-- piecework.reopen_reason); both land in the log. A closed month is never edited in place.
-- After the row: a closing that found the month closed already ("on conflict do nothing")
-- logs nothing.
create or replace function accounts_dep.log_month() returns trigger
language plpgsql as $$
declare
    reason text := nullif(btrim(current_setting('piecework.reopen_reason', true)), '');
begin
    if tg_op = 'INSERT' then
        insert into accounts_dep.month_log (year, month, action) values (new.year, new.month, 'close');
        return null;
    elsif tg_op = 'DELETE' then
        if reason is null then
            raise exception using errcode = 'P0C02',
                message = format('Месяц %s.%s не открыт: укажите причину открытия.',
                                 lpad(old.month::text, 2, '0'), old.year);
        end if;
        insert into accounts_dep.month_log (year, month, action, reason) values (old.year, old.month, 'reopen', reason);
        return null;
    end if;
    raise exception using errcode = 'P0C02',
        message = 'Закрытый месяц не изменяется: откройте его и закройте снова.';
end
$$;

drop trigger if exists closed_month_log on accounts_dep.closed_month;
create trigger closed_month_log after insert or update or delete on accounts_dep.closed_month
    for each row execute function accounts_dep.log_month();

-- Transition tables allow one event per trigger, so each table gets one trigger per event.
do $$
declare
    t text;
    refusal text;
begin
    foreach t in array array['smena', 'h_tabel'] loop
        refusal := format('accounts_dep.%s_refuse_closed()', t);
        execute format('drop trigger if exists %s_closed_insert on accounts_dep.%I', t, t);
        execute format('create trigger %s_closed_insert after insert on accounts_dep.%I '
                       'referencing new table as new_rows for each statement execute function %s', t, t, refusal);
        execute format('drop trigger if exists %s_closed_update on accounts_dep.%I', t, t);
        execute format('create trigger %s_closed_update after update on accounts_dep.%I '
                       'referencing old table as old_rows new table as new_rows for each statement '
                       'execute function %s', t, t, refusal);
        execute format('drop trigger if exists %s_closed_delete on accounts_dep.%I', t, t);
        execute format('create trigger %s_closed_delete after delete on accounts_dep.%I '
                       'referencing old table as old_rows for each statement execute function %s', t, t, refusal);
        execute format('drop trigger if exists %s_closed_truncate on accounts_dep.%I', t, t);
        execute format('create trigger %s_closed_truncate before truncate on accounts_dep.%I '
                       'for each statement execute function accounts_dep.refuse_truncate_closed()', t, t);
    end loop;
    -- The hours table is derived from the records and keeps no history.
    foreach t in array array['smena', 'izdel', 'vid_oper', 'oper', 'norm'] loop
        execute format('drop trigger if exists %s_history_insert on accounts_dep.%I', t, t);
        execute format('create trigger %s_history_insert after insert on accounts_dep.%I '
                       'referencing new table as new_rows for each statement '
                       'execute function accounts_dep.record_history()', t, t);
        execute format('drop trigger if exists %s_history_update on accounts_dep.%I', t, t);
        execute format('create trigger %s_history_update after update on accounts_dep.%I '
                       'referencing old table as old_rows new table as new_rows for each statement '
                       'execute function accounts_dep.record_history()', t, t);
        execute format('drop trigger if exists %s_history_delete on accounts_dep.%I', t, t);
        execute format('create trigger %s_history_delete after delete on accounts_dep.%I '
                       'referencing old table as old_rows for each statement '
                       'execute function accounts_dep.record_history()', t, t);
        execute format('drop trigger if exists %s_history_truncate on accounts_dep.%I', t, t);
        execute format('create trigger %s_history_truncate after truncate on accounts_dep.%I '
                       'for each statement execute function accounts_dep.record_history()', t, t);
    end loop;
end
$$;
