-- The ERP's person cards as the program's workers: one row per worker id, taken from
-- cmn_contractor.person by the program whenever that table has changed (the signature of the
-- person table they were taken at), so a list joins the day's records with these few rows
-- instead of reading every card of the ERP.
create table if not exists accounts_dep.worker_card (
    code      bigint primary key,
    s_caption varchar(254)
);
create table if not exists accounts_dep.person_signature (
    signature text
);
