-- Business day, page visits, transactions, rights, departments, staff and products.

-- The moment the venue treats as now: the fixed moment of the settings, or the
-- server's local time.
CREATE FUNCTION kq_fn_now() RETURNS timestamp
  LANGUAGE sql STABLE
  RETURN coalesce((SELECT fixednow FROM kq_tbl_businessdaysetting), localtimestamp);

-- The business day that a moment belongs to: the calendar date of its begin.
CREATE FUNCTION kq_fn_businessdateof(moment timestamp) RETURNS date
  LANGUAGE sql STABLE
  RETURN (moment - make_interval(hours => (SELECT daystarthour FROM kq_tbl_businessdaysetting)))::date;

-- Begin and end of the current business day. The callers send today's date in both
-- arguments; the business day is found from the current moment instead, because the
-- hours after midnight still belong to the day before. End is the last second of
-- the day: begin + 24 hours - 1 second.
CREATE PROCEDURE kq_hv_getbusibeginandendtime(
  INOUT busibegintime timestamp DEFAULT NULL,
  INOUT busiendtime timestamp DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  v_starthour int := (SELECT daystarthour FROM kq_tbl_businessdaysetting);
BEGIN
  busibegintime := kq_fn_businessdateof(kq_fn_now()) + make_interval(hours => v_starthour);
  busiendtime := busibegintime + interval '1 day' - interval '1 second';
END $$;

-- The message refusing a stored text longer than `maxlength` characters, naming what it
-- is, the limit and its length; null when it fits (a null text fits).
CREATE FUNCTION kq_fn_textlimiterror(what text, value text, maxlength int) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN length(value) > maxlength
              THEN format('%s最多%s个字符，当前%s个字符，请缩短后再保存', what, maxlength, length(value)) END;

-- A workstation's address as the venue keeps it: an IPv4 or IPv6 address or a host name.
CREATE FUNCTION kq_fn_machineipmaxlength() RETURNS int
  LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN 64;

-- Page visits: PointType 1 opens a visit and returns its id in PointID, PointType 2
-- closes the visit PointID. A visit names its staff member; the machine address has at
-- most 64 characters, the page name at most 100.
CREATE PROCEDURE kq_hv_pointinfo(
  INOUT pointid int DEFAULT NULL,
  pointtype int DEFAULT NULL,
  apptag int DEFAULT NULL,
  machineip text DEFAULT NULL,
  pagename text DEFAULT NULL,
  messagetype int DEFAULT NULL,
  staffid int DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF pointtype = 1 THEN
    errormessage := coalesce(kq_fn_textlimiterror('机器地址', machineip, kq_fn_machineipmaxlength()),
                             kq_fn_textlimiterror('页面名称', pagename, 100), '');
    IF errormessage <> '' THEN
      errorcode := 3; RETURN;
    END IF;
    IF staffid IS NULL THEN
      errorcode := 4; errormessage := '页面访问记录必须指明员工，请使用有效的员工登录'; RETURN;
    END IF;
    INSERT INTO kq_tbl_pagepoint (apptag, machineip, pagename, messagetype, staffid)
    VALUES (coalesce(apptag, 0), coalesce(machineip, ''), coalesce(pagename, ''),
            coalesce(messagetype, 0), staffid)
    RETURNING kq_tbl_pagepoint.pointid INTO pointid;
  ELSIF pointtype = 2 THEN
    UPDATE kq_tbl_pagepoint p SET closedat = localtimestamp
     WHERE p.pointid = kq_hv_pointinfo.pointid AND p.closedat IS NULL;
    IF NOT FOUND THEN
      errorcode := 2;
      errormessage := format('页面访问记录%s不存在或已关闭，请传入打开页面时返回的记录号', coalesce(pointid::text, '(空)'));
    END IF;
  ELSE
    errorcode := 1;
    errormessage := '页面访问类型应为1（打开）或2（关闭）';
  END IF;
END $$;

-- Every procedure of the venue runs in the transaction of its call, and a call that
-- fails is rolled back whole. Called at the top level, this ends the call's own
-- transaction, so nothing stays open on the connection. Inside a transaction block
-- that the client opened the server cannot end the block for it: the call then fails
-- (invalid transaction termination) and the client must roll the block back.
CREATE PROCEDURE kq_hv_checktran()
LANGUAGE plpgsql AS $$
BEGIN
  COMMIT;
END $$;

-- 0 when the staff member may use the function, 1 when the right is withdrawn from
-- the staff member or from one of the staff member's groups.
CREATE FUNCTION kq_fn_checkfunc(funckey text, staffid int) RETURNS int
  LANGUAGE sql STABLE
  RETURN CASE WHEN EXISTS (
      SELECT 1 FROM kq_tbl_funcrightwithdrawn w
       WHERE w.funckey = kq_fn_checkfunc.funckey::citext
         AND (w.staffid = kq_fn_checkfunc.staffid
              OR w.bussauthgroupid IN (SELECT g.bussauthgroupid FROM kq_tbl_staffauthgroupref g
                                        WHERE g.staffid = kq_fn_checkfunc.staffid)))
    THEN 1 ELSE 0 END;

-- The staff member that a workstation's session names as the one at work
-- (commission.staff_id, which the module's host sets for its connection), or null when it
-- names none or no number.
CREATE FUNCTION kq_fn_sessionstaff() RETURNS int
  LANGUAGE sql STABLE
  RETURN CASE WHEN current_setting('commission.staff_id', true) ~ '^-?[0-9]{1,9}$'
              THEN current_setting('commission.staff_id', true)::int END;

-- Why staff member `staffid` may not use the function `funckey` (named `funcname` in the
-- message), or null when he may: an operator is named, is an active staff member (Status
-- 0; one who has left may keep his rows and rights) and holds the function right. Every
-- write of the module checks its operator so, before its first change.
CREATE FUNCTION kq_fn_operatorerror(staffid int, funckey text, funcname text) RETURNS text
  LANGUAGE sql STABLE
  RETURN CASE
    WHEN staffid IS NULL THEN '未指明操作员：只有在职员工可以操作，请使用有效的员工登录'
    WHEN NOT EXISTS (SELECT 1 FROM kq_tbl_staff s WHERE s.staffid = kq_fn_operatorerror.staffid AND s.status = 0)
      THEN format('操作员%s不是在职员工，请使用有效的员工登录', staffid)
    WHEN kq_fn_checkfunc(funckey, staffid) <> 0
      THEN format('操作员%s（%s）没有“%s”的权限，请由有权限的员工操作',
                  staffid, (SELECT s.staffname FROM kq_tbl_staff s WHERE s.staffid = kq_fn_operatorerror.staffid),
                  funcname)
  END;

-- The function keys of the detail report's buttons that open the settings dialogs: the
-- database asks for the same right as the button (the formula and deduction dialogs
-- open through 提成公式设置, the rates through 提成比例设置, the failed uploads through
-- 上传失败查询).
CREATE FUNCTION kq_fn_qmx7_settingsfunckey() RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN 'D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnCommisionSet';
CREATE FUNCTION kq_fn_qmx7_ratefunckey() RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN 'D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnStaffPerforRate';
CREATE FUNCTION kq_fn_qmx7_uploadfailurefunckey() RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN 'D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnUpDefeatSelect';

-- The department and every department below it.
CREATE FUNCTION kq_fn_getdeptsubtree(deptid int)
RETURNS TABLE (deptid int, fatherdeptid int, deptname text, depth int)
LANGUAGE sql STABLE AS $$
  WITH RECURSIVE tree AS (
    SELECT d.deptid, d.fatherdeptid, d.deptname, 0 AS depth
      FROM kq_tbl_dept d WHERE d.deptid = kq_fn_getdeptsubtree.deptid
    UNION ALL
    SELECT d.deptid, d.fatherdeptid, d.deptname, t.depth + 1
      FROM kq_tbl_dept d JOIN tree t ON d.fatherdeptid = t.deptid
     WHERE t.depth < 32
  )
  SELECT * FROM tree
$$;

-- The department tree under a top node 0 "全部部门" that stands for every department.
CREATE PROCEDURE kq_hv_getdept(INOUT result refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  OPEN result FOR
    SELECT 0 AS deptid, -1 AS fatherdeptid, '全部部门'::text AS deptname, ''::text AS deptcode
    UNION ALL
    SELECT d.deptid, d.fatherdeptid, d.deptname, d.deptcode
      FROM kq_tbl_dept d WHERE d.status = 0
    ORDER BY 1;
END $$;

-- An active staff member (Status 0): the only one who may act as an operator.
CREATE FUNCTION kq_fn_isactivestaff(staffid int) RETURNS boolean
  LANGUAGE sql STABLE
  RETURN EXISTS (SELECT 1 FROM kq_tbl_staff s WHERE s.staffid = kq_fn_isactivestaff.staffid AND s.status = 0);

CREATE VIEW kq_v_staffinfo AS
  SELECT s.staffid, s.staffcode, s.staffname, s.staffspellcode, s.deptid, d.deptname,
         s.sex, s.status
    FROM kq_tbl_staff s JOIN kq_tbl_dept d ON d.deptid = s.deptid;

-- Staff members holding the sales-manager right (business right 7).
CREATE FUNCTION kq_fn_issellmanager(staffid int) RETURNS boolean
  LANGUAGE sql STABLE
  RETURN EXISTS (SELECT 1 FROM kq_tbl_staffauthgroupref a
                   JOIN kq_tbl_bussauthgroupref b ON b.bussauthgroupid = a.bussauthgroupid
                  WHERE a.staffid = kq_fn_issellmanager.staffid AND b.authcodeid = 7);

CREATE VIEW kq_v_material AS
  SELECT m.materialid, m.materialcode, m.materialname, m.materialpy, m.materialsortid,
         s.materialsortname, m.materialunit, m.sorttype, m.status, m.serialnumber,
         m.price, m.costprice
    FROM kq_tbl_material m JOIN kq_tbl_materialsort s ON s.materialsortid = m.materialsortid;

-- The category and every category below it, each once, at any depth (as the computation's
-- deduction follows them); the walk ends where it comes back to a category it passed (a
-- cycle in bad data), so it ends on any data.
CREATE FUNCTION kq_fn_getmaterialsortsubtree(materialsortid int)
RETURNS TABLE (materialsortid int, fathermaterialsortid int, materialsortname text, depth int)
LANGUAGE sql STABLE AS $$
  WITH RECURSIVE tree AS (
    SELECT s.materialsortid, s.fathermaterialsortid, s.materialsortname, 0 AS depth
      FROM kq_tbl_materialsort s WHERE s.materialsortid = kq_fn_getmaterialsortsubtree.materialsortid
    UNION ALL
    SELECT s.materialsortid, s.fathermaterialsortid, s.materialsortname, t.depth + 1
      FROM kq_tbl_materialsort s JOIN tree t ON s.fathermaterialsortid = t.materialsortid
  ) CYCLE materialsortid SET looped USING path
  SELECT t.materialsortid, t.fathermaterialsortid, t.materialsortname, t.depth FROM tree t WHERE NOT t.looped
$$;

-- The category and every category above it, nearest first. The walk ends at a top
-- category, at a parent that does not exist, or where it comes back to a category it
-- passed, so it ends on any data.
CREATE FUNCTION kq_fn_getmaterialsortancestors(materialsortid int)
RETURNS TABLE (materialsortid int, depth int)
LANGUAGE sql STABLE AS $$
  WITH RECURSIVE up AS (
    SELECT s.materialsortid, s.fathermaterialsortid, 0 AS depth
      FROM kq_tbl_materialsort s WHERE s.materialsortid = kq_fn_getmaterialsortancestors.materialsortid
    UNION ALL
    SELECT s.materialsortid, s.fathermaterialsortid, u.depth + 1
      FROM up u JOIN kq_tbl_materialsort s ON s.materialsortid = u.fathermaterialsortid
  ) CYCLE materialsortid SET looped USING path
  SELECT u.materialsortid, u.depth FROM up u WHERE NOT u.looped
$$;

-- Changes of the category tree are checked one after the other (this key), so that two
-- workstations cannot each close one half of a cycle.
CREATE FUNCTION kq_fn_materialsortlockkey() RETURNS int
  LANGUAGE sql IMMUTABLE RETURN 2026003;

-- The category tree stays a tree: a category placed under itself or under one of the
-- categories below it is refused, whoever writes it. Checked after the statement, on the
-- tree as the statement leaves it, so that a statement that moves several categories at
-- once is judged by where they all end up.
CREATE FUNCTION kq_tr_materialsortnocycle() RETURNS trigger
LANGUAGE plpgsql SET search_path = dbo, pg_temp AS $$
DECLARE
  v_father text;
BEGIN
  PERFORM pg_advisory_xact_lock(kq_fn_materialsortlockkey(), 0);
  IF EXISTS (SELECT 1 FROM kq_fn_getmaterialsortancestors(NEW.fathermaterialsortid) a
              WHERE a.materialsortid = NEW.materialsortid) THEN
    SELECT s.materialsortname INTO v_father FROM kq_tbl_materialsort s
     WHERE s.materialsortid = NEW.fathermaterialsortid;
    RAISE EXCEPTION '类别“%”不能放在“%”之下：“%”是它自己或它的下级类别，类别树不能成环，请选择其他上级类别',
      left(NEW.materialsortname, 50), left(v_father, 50), left(v_father, 50)
      USING ERRCODE = 'check_violation';
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER nocycle AFTER INSERT OR UPDATE OF fathermaterialsortid, materialsortid ON kq_tbl_materialsort
  FOR EACH ROW EXECUTE FUNCTION kq_tr_materialsortnocycle();

-- The category tree for a product picker.
--   sorttype       only categories holding products of this kind (1 saleable); 0 any
--   rootsortid     the subtree of this category; -1 every category
--   withtopnode    1: a top node -1 "全部类别" above the top categories
--   status         0: categories in use only; -1: all
--   withemptysorts 1: also categories without such products; 0: not
CREATE PROCEDURE kq_hv_getmaterialsort(
  sorttype int, rootsortid int, withtopnode int, status int, withemptysorts int,
  INOUT result refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  OPEN result FOR
    WITH RECURSIVE chosen AS (
      SELECT s.materialsortid, s.fathermaterialsortid, s.materialsortname, s.sortlevel, s.serialnumber
        FROM kq_tbl_materialsort s
       WHERE (rootsortid = -1 AND s.fathermaterialsortid = 0) OR s.materialsortid = rootsortid
      UNION ALL
      SELECT s.materialsortid, s.fathermaterialsortid, s.materialsortname, s.sortlevel, s.serialnumber
        FROM kq_tbl_materialsort s JOIN chosen c ON s.fathermaterialsortid = c.materialsortid
    ) CYCLE materialsortid SET looped USING path,   -- ends on a cycle of bad data too
    usable AS (
      SELECT c.* FROM chosen c
        JOIN kq_tbl_materialsort s ON s.materialsortid = c.materialsortid
       WHERE NOT c.looped
         AND (kq_hv_getmaterialsort.status = -1 OR s.status = kq_hv_getmaterialsort.status)
         AND (withemptysorts = 1 OR EXISTS (
               SELECT 1 FROM kq_fn_getmaterialsortsubtree(c.materialsortid) t
                 JOIN kq_tbl_material m ON m.materialsortid = t.materialsortid
                WHERE (kq_hv_getmaterialsort.sorttype = 0 OR m.sorttype = kq_hv_getmaterialsort.sorttype)
                  AND m.status = 0))
    )
    SELECT -1 AS materialsortid, -2 AS fathermaterialsortid, '全部类别'::text AS materialsortname,
           0 AS sortlevel, 0 AS serialnumber
     WHERE withtopnode = 1
    UNION ALL
    SELECT u.materialsortid,
           CASE WHEN withtopnode = 1 AND (u.fathermaterialsortid = 0 OR u.materialsortid = rootsortid)
                THEN -1 ELSE u.fathermaterialsortid END,
           u.materialsortname, u.sortlevel, u.serialnumber
      FROM usable u
    ORDER BY 4, 5, 1;
END $$;
