-- A small legacy database in the legacy layouts, for scripts/import-demo: written into an SQLite
-- file and read through the SQLite ODBC driver as the data source "Tabel".
create table WORKERS (FIO varchar(50), ID integer primary key, ADDR varchar(100));
insert into WORKERS (ID, FIO, ADDR) values
  (1001, 'Иванов А.Б.', 'ул. Заводская, 3'), (1002, 'Петров В.Г.', 'ул. Мира, 12'),
  (1003, 'Сидоров Д.Е.', 'пр. Ленина, 40'), (1004, 'Кузнецова И.К.', 'ул. Садовая, 7');

create table VID_OPER (VID varchar(50), ID integer primary key);
insert into VID_OPER (ID, VID) values (1, 'Резка'), (2, 'Гибка'), (3, 'Сварка'), (4, 'Покраска');

create table IZDEL (MARKA varchar(50), ID integer primary key, nom varchar(100), massa decimal(19, 4));
insert into IZDEL (ID, MARKA, nom, massa) values
  (1, 'КШ-115', 'Корпуса шкафов', 2.35), (2, 'ПМ-130', 'Панели монтажные', 0.8),
  (3, 'КР-145', 'Кронштейны', 0.125);

create table NOMENKL (Nom varchar(150), marka varchar(7));
insert into NOMENKL (Nom, marka) values ('Корпуса шкафов', 'КШ'), ('Панели монтажные', 'ПМ'), ('Кронштейны', 'КР');

create table OPER (ID integer primary key, VID integer, NAIMEN smallint, CENA decimal(19, 4), I_ID integer);
insert into OPER (ID, VID, NAIMEN, CENA, I_ID) values
  (1, 1, 1, 1.25, 1), (2, 3, 0, 4.5, 1), (3, 4, 0, 2.75, 1),
  (4, 2, 1, 0.9, 2), (5, 3, 0, 3.1, 2), (6, 1, 1, 0.4, 3), (7, 2, 0, 0.65, 3);

create table H_TABEL (id integer primary key, w_id integer, month smallint, smena smallint, year smallint,
  d1 smallint, d2 smallint, d3 smallint, d4 smallint, d5 smallint, d6 smallint, d7 smallint, d8 smallint,
  d9 smallint, d10 smallint, d11 smallint, d12 smallint, d13 smallint, d14 smallint, d15 smallint,
  d16 smallint, d17 smallint, d18 smallint, d19 smallint, d20 smallint, d21 smallint, d22 smallint,
  d23 smallint, d24 smallint, d25 smallint, d26 smallint, d27 smallint, d28 smallint, d29 smallint,
  d30 smallint, d31 smallint);
insert into H_TABEL (id, w_id, month, smena, year, d1, d2, d3, d4, d5) values
  (1, 1001, 3, 1, 2024, 8, 8, 8, 8, 8), (2, 1002, 3, 1, 2024, 8, 8, null, 8, 8),
  (3, 1003, 3, 2, 2024, 8, 8, 8, 8, 0), (4, 1004, 3, 3, 2024, 0, 8, 8, 8, 8);
