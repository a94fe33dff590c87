-- The venues' uploaders log in as roles of their own, members of the group role named in
-- the psql variable uploader_role: it may hand in batches and nothing else (no table, not
-- the view, not the register). The owner reads and keeps the registers.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL ROUTINES IN SCHEMA headoffice FROM PUBLIC;
GRANT USAGE ON SCHEMA headoffice TO :"uploader_role";
GRANT EXECUTE ON FUNCTION headoffice.receive_commissions(text, bigint[], text[], date[], int[], text[],
  numeric[], numeric[], numeric[], numeric[], int[], timestamp[]) TO :"uploader_role";
