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

-- Page visits: PointType 1 opens a visit and returns its id in PointID, PointType 2
-- closes the visit PointID.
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
    INSERT INTO kq_tbl_pagepoint (apptag, machineip, pagename, messagetype, staffid)
    VALUES (coalesce(apptag, 0), coalesce(machineip, ''), coalesce(pagename, ''),
            coalesce(messagetype, 0), coalesce(staffid, 0))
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

-- The category and every category below it.
CREATE FUNCTION kq_fn_getmaterialsortsubtree(materialsortid int)
RETURNS TABLE (materialsortid int, fathermaterialsortid int, materialsortname text, depth int)
LANGUAGE sql STABLE AS $$
  WITH RECURSIVE tree AS (
    SELECT s.materialsortid, s.fathermaterialsortid, s.materialsortname, 0 AS depth
      FROM kq_tbl_materialsort s WHERE s.materialsortid = kq_fn_getmaterialsortsubtree.materialsortid
    UNION ALL
    SELECT s.materialsortid, s.fathermaterialsortid, s.materialsortname, t.depth + 1
      FROM kq_tbl_materialsort s JOIN tree t ON s.fathermaterialsortid = t.materialsortid
     WHERE t.depth < 32
  )
  SELECT * FROM tree
$$;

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
    ),
    usable AS (
      SELECT c.* FROM chosen c
        JOIN kq_tbl_materialsort s ON s.materialsortid = c.materialsortid
       WHERE (kq_hv_getmaterialsort.status = -1 OR s.status = kq_hv_getmaterialsort.status)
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
