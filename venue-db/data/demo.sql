-- The demo venue: 3,000 checkouts over the 60 business days that end with the day
-- before the business day of the load, so that the reports, which open on the day
-- before the current business day, show data at once. Rows older than 20 days are
-- approved; a dozen of their uploads failed.
\ir common.sql
\ir generate.sql
CALL pg_temp.kq_load_commission_settings();
SELECT kq_fn_businessdateof(kq_fn_now()) - 60 AS first_day,
       kq_fn_businessdateof(kq_fn_now()) - 1 AS last_day \gset
CALL pg_temp.kq_generate_checkouts(:'first_day', :'last_day', 3000, 100001);
CALL pg_temp.kq_settle(:'first_day', :'last_day', (:'last_day'::date - 20), 12, :'module_role');
-- Statistics of the venue's own tables (the owner may not analyse the shared catalogs).
SELECT format('ANALYZE %s', c.oid::regclass) FROM pg_class c
 WHERE c.relnamespace = 'dbo'::regnamespace AND c.relkind = 'r' \gexec
