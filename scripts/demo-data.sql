-- A realistic demo plant: 40 workers with positions, products, operations with norms, and two
-- months of production records across all four shifts up to today, with the hours table in step.
-- Loaded into an empty demo database only.

select setseed(0.42);

insert into hrms_staffpos.staffpos (s_caption) values
  ('Слесарь-сборщик'), ('Сварщик'), ('Маляр'), ('Оператор станков с ЧПУ'), ('Штамповщик'), ('Упаковщик');

with surnames(n, s) as (
  select row_number() over (), s from unnest(array[
    'Иванов','Петров','Сидоров','Кузнецов','Смирнов','Попов','Васильев','Соколов','Михайлов','Новиков',
    'Фёдоров','Морозов','Волков','Алексеев','Лебедев','Семёнов','Егоров','Павлов','Козлов','Степанов',
    'Николаев','Орлов','Андреев','Макаров','Никитин','Захаров','Зайцев','Соловьёв','Борисов','Яковлев',
    'Григорьев','Романов','Воробьёв','Сергеев','Кузьмин','Фролов','Александров','Дмитриев','Королёв','Гусев']) s
)
insert into cmn_contractor.person (s_code, s_caption, b_employee)
select (1000 + n)::text,
       s || case when n % 4 = 0 then 'а' else '' end || ' '
         || substr('АБВГДЕИКЛМНОПРСТ', 1 + (n * 7 % 16)::int, 1) || '.'
         || substr('АВГДЕИМНОПС', 1 + (n * 5 % 11)::int, 1) || '.',
       true
from surnames;
-- Two former employees the lists must not show.
insert into cmn_contractor.person (s_code, s_caption, b_employee) values ('900', 'Уволенный У.У.', false), ('901', 'Подрядчик П.П.', false);

insert into hrms_movement.movement (id_employee, id_staffpos, d_begin, d_end)
select p.id, 1 + (p.id % 6), date '2018-01-01' + (p.id * 37 % 900), null
from cmn_contractor.person p where p.b_employee;

insert into accounts_dep.vid_oper (vid) values
  ('Резка'), ('Гибка'), ('Штамповка'), ('Сварка'), ('Зачистка'), ('Сборка'), ('Покраска'), ('Упаковка');

insert into accounts_dep.izdel (marka, nom, massa)
select prefix || '-' || (100 + i * 15)::text,
       grp,
       round((0.05 + random() * 0.9)::numeric, 3)
from (values ('КШ', 'Корпуса шкафов'), ('ПМ', 'Панели монтажные'), ('КР', 'Кронштейны'),
             ('ДШ', 'Двери шкафов'), ('ЛК', 'Лотки кабельные'), ('ОС', 'Основания')) g(prefix, grp),
     generate_series(1, 5) i;

-- Finished products get assembly, paint and packing; blanks get the metal work.
insert into accounts_dep.oper (vid, naimen, i_id, cena_new)
select v.id, case when v.vid in ('Сборка', 'Покраска', 'Упаковка') then 0 else 1 end, z.id,
       round((2 + random() * 30)::numeric, 2)
from accounts_dep.izdel z
join accounts_dep.vid_oper v on (z.id + v.id) % 3 <> 0 or v.vid in ('Сборка', 'Покраска');

insert into accounts_dep.norm (o_id, norma, prize, price)
select o.id, k * 50, 10, round((o.cena_new * (1 - 0.05 * (k - 1)))::numeric, 2)
from accounts_dep.oper o, generate_series(1, 1 + (o.id % 3)) k;

-- Each worker keeps to one shift; about one record in twelve is overtime.
create temporary table demo_day as
select d::date as day,
       extract(isodow from d) in (6, 7) as day_off
from generate_series(date_trunc('month', current_date) - interval '2 month', current_date, interval '1 day') d;

insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, ok, vvod, prize,
                                id_doc, id_doc_item, id_gds_use, id_cons_use, f_gds_qty_use)
select w.code, o.i_id, o.id,
       round((o.base * case when d.day_off then 2 else 1 end
                     * case s.shift when 3 then 1.2 when 4 then 1.5 else 1 end)::numeric, 4),
       q.qty, q.defects, d.day, s.shift,
       case when v.vid = 'Покраска' then (array[0, 1, 7035, 9016, 3020])[1 + (w.code + d.day - date '2000-01-01') % 5] else 0 end,
       case when s.shift = 4 then 2 else 4 end,
       case when d.day < current_date - 3 then (case when random() < 0.9 then 'ok' else 'да' end)
            when random() < 0.3 then 'ok' else 'no' end,
       d.day + time '13:00' + ((s.shift - 1) % 3) * interval '8 hour' + random() * interval '1 hour',
       case when random() < 0.2 then 10 else 0 end,
       0, 0, 0, 0, 0
from demo_day d
cross join (select s_code::int as code from cmn_contractor.person where b_employee) w
cross join lateral (select case when abs(hashtext(w.code::text || d.day::text)) % 100 < 8 then 4 else 1 + w.code % 3 end as shift) s
cross join lateral (
  select op.id, op.i_id, op.vid, min(n.price) as base
  from accounts_dep.oper op join accounts_dep.norm n on n.o_id = op.id
  group by op.id, op.i_id, op.vid
  order by md5(op.id::text || w.code::text || d.day::text)
  limit 2) o
join accounts_dep.vid_oper v on v.id = o.vid
cross join lateral (select 5 + abs(hashtext(o.id::text || w.code::text || d.day::text)) % 60 as qty,
                          case when abs(hashtext(d.day::text || o.id::text)) % 5 = 0 then abs(hashtext(w.code::text || o.id::text)) % 3 else 0 end as defects) q
where (not d.day_off or random() < 0.15) and random() < 0.92;

-- The hours table: each day column holds the day's hours of that worker and shift.
do $$
declare
  columns text := '';
  sums text := '';
begin
  for day in 1..31 loop
    columns := columns || format(', d%s', day);
    sums := sums || format(', coalesce(sum(time) filter (where extract(day from data) = %s), 0)', day);
  end loop;
  execute format('insert into accounts_dep.h_tabel (w_id, smena, month, year%s) '
                 'select w_id, smena, extract(month from data), extract(year from data)%s '
                 'from accounts_dep.smena group by w_id, smena, extract(month from data), extract(year from data)',
                 columns, sums);
end
$$;
