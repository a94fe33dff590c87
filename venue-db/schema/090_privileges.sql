-- What the module's login role may do. It owns nothing: it reads the venue's tables and
-- views, writes through the procedures (those that write run as their owner) and sends
-- the two plain UPDATEs of the forms, which its column privileges allow and nothing more:
-- the real commission of a detail row, and the formula of a commission set.
-- The loader names the role in the psql variable module_role, and the uploader's role,
-- which may only take the upload queue's batches and report their outcomes, in
-- uploader_role.
GRANT USAGE ON SCHEMA dbo TO :"module_role";
GRANT SELECT ON ALL TABLES IN SCHEMA dbo TO :"module_role";
GRANT UPDATE (realcommissionmoney) ON kq_tbl_sellmanagercommissiondetail TO :"module_role";
GRANT UPDATE (formula, cformula, updatedatetime) ON kq_tbl_winecommisionset TO :"module_role";
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

-- The routines of the head-office uploader, which no other role may call.
CREATE FUNCTION kq_fn_qmx7_uploaderroutines() RETURNS regprocedure[]
  LANGUAGE sql STABLE
  RETURN ARRAY['kq_fn_qmx7_commissionuploadbatch(int)'::regprocedure,
               'kq_hv_qmx7_commissionuploadresult(bigint[], boolean[], text[], int, text, text)'::regprocedure];

-- A routine that runs as the owner may be called by the module only (the uploader's by
-- the uploader only), not by any role of the cluster; its trigger functions by no one.
SELECT format('REVOKE ALL ON ROUTINE %s FROM PUBLIC', p.oid::regprocedure)
  FROM pg_proc p
 WHERE p.pronamespace = 'dbo'::regnamespace AND p.prosecdef \gexec
SELECT format('GRANT EXECUTE ON ROUTINE %s TO %I', p.oid::regprocedure, :'module_role')
  FROM pg_proc p
 WHERE p.pronamespace = 'dbo'::regnamespace AND p.prosecdef
   AND p.prorettype <> 'trigger'::regtype
   AND p.oid <> ALL (kq_fn_qmx7_uploaderroutines()) \gexec
GRANT USAGE ON SCHEMA dbo TO :"uploader_role";
SELECT format('GRANT EXECUTE ON ROUTINE %s TO %I', r, :'uploader_role')
  FROM unnest(kq_fn_qmx7_uploaderroutines()) r \gexec
