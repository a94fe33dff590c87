-- The history database of the demo venue: the same schema with the 90 business days
-- before those of the demo data, all approved; a few uploads failed.
\ir common.sql
\ir generate.sql
CALL pg_temp.kq_load_commission_settings();
SELECT kq_fn_businessdateof(kq_fn_now()) - 150 AS first_day,
       kq_fn_businessdateof(kq_fn_now()) - 61 AS last_day \gset
CALL pg_temp.kq_generate_checkouts(:'first_day', :'last_day', 3600, 1);
CALL pg_temp.kq_settle(:'first_day', :'last_day', :'last_day', 5, :'module_role');
-- Statistics of the venue's own tables (the owner may not analyse the shared catalogs).
SELECT format('ANALYZE %s', c.oid::regclass) FROM pg_class c
 WHERE c.relnamespace = 'dbo'::regnamespace AND c.relkind = 'r' \gexec
