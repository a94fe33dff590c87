-- A large venue for benchmarks: 100,000 checkouts over the 120 business days before
-- the business day of the load; rows older than 60 days are approved.
\ir common.sql
\ir generate.sql
CALL pg_temp.kq_load_commission_settings();
SELECT kq_fn_businessdateof(kq_fn_now()) - 120 AS first_day,
       kq_fn_businessdateof(kq_fn_now()) - 1 AS last_day \gset
CALL pg_temp.kq_generate_checkouts(:'first_day', :'last_day', 100000, 1000001);
CALL pg_temp.kq_settle(:'first_day', :'last_day', (:'last_day'::date - 60), 50, :'module_role');
-- Statistics of the venue's own tables (the owner may not analyse the shared catalogs).
SELECT format('ANALYZE %s', c.oid::regclass) FROM pg_class c
 WHERE c.relnamespace = 'dbo'::regnamespace AND c.relkind = 'r' \gexec
