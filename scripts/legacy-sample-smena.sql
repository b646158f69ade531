-- The sample's legacy production records for scripts/import-demo: a table "smena" in the demo
-- database's public schema, which the import reads through the database's own search path.
drop table if exists public.smena;
create table public.smena (
    id integer primary key, w_id integer, i_id integer, o_id integer, kol_vo integer, brak smallint,
    data timestamp, smena smallint, cena double precision, color integer, time integer,
    ok varchar(255), vvod timestamp
);
insert into public.smena values
  (1, 1001, 1, 1, 40, 0, '2024-03-01', 1, 1.25, 0, 8, 'ok', '2024-03-01 16:05:00'),
  (2, 1002, 1, 2, 12, 1, '2024-03-01', 1, 4.5, 0, 8, 'ok', '2024-03-01 16:10:00'),
  (3, 1003, 2, 5, 30, 0, '2024-03-02', 2, 3.1, 0, 8, 'ok', '2024-03-03 00:15:00'),
  (4, 1004, 1, 3, 25, 2, '2024-03-04', 3, 3.3, 7, 8, 'no', '2024-03-05 08:02:30'),
  (5, 1001, 3, 6, 200, 5, '2024-03-05', 1, 0.4, 0, 8, 'да', '2024-03-05 16:20:00');
