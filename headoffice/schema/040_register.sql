-- Registering a venue with the login its uploader hands in under. The login is a role of
-- the cluster, made by its administrator, who also decides how it authenticates.

-- The group role of the uploaders' logins, as the loader named it (psql variable uploader_role).
CREATE FUNCTION headoffice.uploader_group() RETURNS text LANGUAGE sql IMMUTABLE RETURN :'uploader_role';

-- Registers the venue (or renames it, when known already) and the login of its uploader. A
-- role that cannot log in or is no member of the uploaders' group, or a login registered
-- for another venue, is an error.
CREATE PROCEDURE headoffice.register_venue(p_venuecode text, p_venuename text, p_loginrole text)
LANGUAGE plpgsql SET search_path = headoffice, pg_temp AS $$
DECLARE
  v_venueoflogin text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles r
                  WHERE r.rolname = p_loginrole AND r.rolcanlogin
                    AND pg_has_role(r.oid, headoffice.uploader_group(), 'MEMBER')) THEN
    RAISE EXCEPTION '角色%不能作为门店的上传登录：须为可登录的角色，且属于%', p_loginrole, headoffice.uploader_group()
      USING ERRCODE = '22023';
  END IF;
  INSERT INTO headoffice.venue (venuecode, venuename) VALUES (p_venuecode, p_venuename)
  ON CONFLICT (venuecode) DO UPDATE SET venuename = excluded.venuename;
  INSERT INTO headoffice.uploader_login (loginrole, venuecode) VALUES (p_loginrole, p_venuecode)
  ON CONFLICT (loginrole) DO NOTHING;
  SELECT l.venuecode INTO v_venueoflogin FROM headoffice.uploader_login l WHERE l.loginrole = p_loginrole;
  IF v_venueoflogin <> p_venuecode THEN
    RAISE EXCEPTION '登录%已登记为门店%的上传登录', p_loginrole, v_venueoflogin USING ERRCODE = '23505';
  END IF;
END $$;
