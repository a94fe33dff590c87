-- Report procedures and their grid layouts.
--
-- Each report procedure takes ResultType: 0 returns the layout as two result sets
-- (view-style rows, then column-definition rows); 1 and 2 (2 after an approval)
-- return the data rows in the first result set and an empty second one. Result sets
-- are the refcursor arguments at the end, always opened, in order, also when the
-- call reports an error (then they are empty).

-- Grid layouts, one set of rows per report, in row order. Band rows (BandFlag 0)
-- name their key in BandIndex and their parent in ParentBandIndex (-1 top level);
-- column rows (BandFlag 1) name the band they belong to in ParentBandIndex.
CREATE TABLE kq_tbl_qmx7_reportcolumn (
  reportname         text NOT NULL,
  rowno              int NOT NULL,
  bandflag           int NOT NULL,
  titlecaption       text NOT NULL,
  titlewidth         int NOT NULL,
  bandindex          int NOT NULL DEFAULT 0,
  parentbandindex    int NOT NULL DEFAULT -1,
  fixedkind          int NOT NULL DEFAULT 0,
  usetype            int NOT NULL DEFAULT 0,
  alignmenthorz      int NOT NULL DEFAULT 0,
  alignmentvert      int NOT NULL DEFAULT 1,
  fieldname          text NOT NULL DEFAULT '',
  footerkind         int NOT NULL DEFAULT 0,
  groupkind          int NOT NULL DEFAULT 0,
  groupfooterkind    int NOT NULL DEFAULT 0,
  footerformat       text NOT NULL DEFAULT '',
  groupformat        text NOT NULL DEFAULT '',
  groupfooterformat  text NOT NULL DEFAULT '',
  usefilter          int NOT NULL DEFAULT 0,
  PRIMARY KEY (reportname, rowno)
);

CREATE TABLE kq_tbl_qmx7_reportviewstyle (
  reportname     text NOT NULL,
  rowno          int NOT NULL,
  propertypath   text NOT NULL,
  propertyvalue  text NOT NULL,
  PRIMARY KEY (reportname, rowno)
);

-- Adds a band row.
CREATE PROCEDURE kq_hv_qmx7_addreportband(report text, rowno int, caption text, width int,
                                          bandkey int, parentkey int, fixedkind int)
LANGUAGE sql AS $$
  INSERT INTO kq_tbl_qmx7_reportcolumn (reportname, rowno, bandflag, titlecaption, titlewidth,
         bandindex, parentbandindex, fixedkind)
  VALUES (report, rowno, 0, caption, width, bandkey, parentkey, fixedkind)
$$;

-- Adds a column row. kind: 'text' left, 'centre' centred, 'number' right, 'money' right
-- with a footer sum, 'count' right with a footer count, 'edit money' the editable real
-- commission (calculator editor, footer sum).
CREATE PROCEDURE kq_hv_qmx7_addreportcolumn(report text, rowno int, bandkey int, field text,
                                            caption text, width int, kind text)
LANGUAGE sql AS $$
  INSERT INTO kq_tbl_qmx7_reportcolumn (reportname, rowno, bandflag, titlecaption, titlewidth,
         parentbandindex, usetype, alignmenthorz, alignmentvert, fieldname, footerkind,
         footerformat, groupfooterkind, groupfooterformat)
  VALUES (report, rowno, 1, caption, width, bandkey,
          CASE kind WHEN 'edit money' THEN 2 ELSE 0 END,
          CASE kind WHEN 'text' THEN 0 WHEN 'centre' THEN 2 ELSE 1 END,
          1, field,
          CASE kind WHEN 'money' THEN 1 WHEN 'edit money' THEN 1 WHEN 'count' THEN 3 ELSE 0 END,
          CASE kind WHEN 'money' THEN '###,###0.00' WHEN 'edit money' THEN '###,###0.00'
                    WHEN 'count' THEN '共0笔' ELSE '' END,
          CASE kind WHEN 'money' THEN 1 WHEN 'edit money' THEN 1 ELSE 0 END,
          CASE kind WHEN 'money' THEN '###,###0.00' WHEN 'edit money' THEN '###,###0.00' ELSE '' END)
$$;

CALL kq_hv_qmx7_addreportband('summary', 1, '销售经理', 200, 1, -1, 1);
CALL kq_hv_qmx7_addreportcolumn('summary', 2, 1, 'DeptName', '部门', 90, 'text');
CALL kq_hv_qmx7_addreportcolumn('summary', 3, 1, 'StaffName', '销售经理', 110, 'centre');
CALL kq_hv_qmx7_addreportband('summary', 4, '业绩', 510, 2, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('summary', 5, 2, 'CheckoutCount', '开台数', 70, 'money');
CALL kq_hv_qmx7_addreportcolumn('summary', 6, 2, 'ConsumeMoney', '消费金额', 110, 'money');
CALL kq_hv_qmx7_addreportcolumn('summary', 7, 2, 'ReceivedMoney', '实收金额', 110, 'money');
CALL kq_hv_qmx7_addreportcolumn('summary', 8, 2, 'WineCommisionMoney', '商品扣减', 110, 'money');
CALL kq_hv_qmx7_addreportcolumn('summary', 9, 2, 'PerformanceMoney', '业绩金额', 110, 'money');
CALL kq_hv_qmx7_addreportband('summary', 10, '提成', 525, 3, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('summary', 11, 3, 'CommissionRate', '提成比例(%)', 105, 'centre');
CALL kq_hv_qmx7_addreportcolumn('summary', 12, 3, 'CommissionMoney', '应得提成', 100, 'money');
CALL kq_hv_qmx7_addreportcolumn('summary', 13, 3, 'RealCommissionMoney', '实际提成', 100, 'money');
CALL kq_hv_qmx7_addreportcolumn('summary', 14, 3, 'CheckedMoney', '已审核提成', 110, 'money');
CALL kq_hv_qmx7_addreportcolumn('summary', 15, 3, 'UncheckedMoney', '未审核提成', 110, 'money');
UPDATE kq_tbl_qmx7_reportcolumn SET footerformat = '0', groupfooterformat = '0'
 WHERE reportname = 'summary' AND fieldname = 'CheckoutCount';

-- The voucher and its manager are fixed at the left: whoever corrects a real commission
-- far to the right sees whose checkout it is, on a screen of 1024 pixels too.
CALL kq_hv_qmx7_addreportband('detail', 1, '开台', 250, 1, -1, 1);
CALL kq_hv_qmx7_addreportcolumn('detail', 2, 1, 'OpenBarCheckoutVoucher', '开台单号', 150, 'count');
CALL kq_hv_qmx7_addreportcolumn('detail', 3, 1, 'StaffName', '销售经理', 100, 'centre');
CALL kq_hv_qmx7_addreportband('detail', 4, '开台信息', 480, 2, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('detail', 5, 2, 'OpenBarCheckoutID', '流水号', 70, 'number');
CALL kq_hv_qmx7_addreportcolumn('detail', 6, 2, 'BusinessDate', '营业日', 90, 'centre');
CALL kq_hv_qmx7_addreportcolumn('detail', 7, 2, 'RoomName', '房台', 70, 'centre');
CALL kq_hv_qmx7_addreportcolumn('detail', 8, 2, 'CheckoutTime', '结账时间', 160, 'centre');
CALL kq_hv_qmx7_addreportcolumn('detail', 9, 2, 'DeptName', '部门', 90, 'text');
CALL kq_hv_qmx7_addreportband('detail', 10, '业绩', 380, 3, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('detail', 11, 3, 'ConsumeMoney', '消费金额', 100, 'money');
CALL kq_hv_qmx7_addreportcolumn('detail', 12, 3, 'ReceivedMoney', '实收金额', 100, 'money');
CALL kq_hv_qmx7_addreportcolumn('detail', 13, 3, 'WineCommisionMoney', '商品扣减', 80, 'money');
CALL kq_hv_qmx7_addreportcolumn('detail', 14, 3, 'PerformanceMoney', '业绩金额', 100, 'money');
CALL kq_hv_qmx7_addreportband('detail', 15, '提成', 375, 4, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('detail', 16, 4, 'CommissionRate', '提成比例(%)', 105, 'centre');
CALL kq_hv_qmx7_addreportcolumn('detail', 17, 4, 'CommissionMoney', '应得提成', 100, 'money');
CALL kq_hv_qmx7_addreportcolumn('detail', 18, 4, 'RealCommissionMoney', '实际提成', 100, 'edit money');
CALL kq_hv_qmx7_addreportcolumn('detail', 19, 4, 'CorrectionCount', '修改次数', 70, 'centre');
CALL kq_hv_qmx7_addreportband('detail', 20, '审核', 490, 5, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('detail', 21, 5, 'CheckStatusName', '审核状态', 100, 'centre');
CALL kq_hv_qmx7_addreportcolumn('detail', 22, 5, 'CheckStaffName', '审核人', 90, 'centre');
CALL kq_hv_qmx7_addreportcolumn('detail', 23, 5, 'CheckTime', '审核时间', 160, 'centre');
CALL kq_hv_qmx7_addreportcolumn('detail', 24, 5, 'UploadStatusName', '上传状态', 90, 'centre');

CALL kq_hv_qmx7_addreportband('uploadfailure', 1, '开台信息', 410, 1, -1, 1);
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 2, 1, 'OpenBarCheckoutID', '流水号', 70, 'number');
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 3, 1, 'OpenBarCheckoutVoucher', '开台单号', 150, 'count');
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 4, 1, 'BusinessDate', '营业日', 90, 'centre');
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 5, 1, 'RoomName', '房台', 100, 'centre');
CALL kq_hv_qmx7_addreportband('uploadfailure', 6, '销售经理', 290, 2, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 7, 2, 'DeptName', '部门', 90, 'text');
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 8, 2, 'StaffName', '销售经理', 100, 'centre');
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 9, 2, 'RealCommissionMoney', '实际提成', 100, 'money');
CALL kq_hv_qmx7_addreportband('uploadfailure', 10, '审核', 250, 3, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 11, 3, 'CheckStaffName', '审核人', 90, 'centre');
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 12, 3, 'CheckTime', '审核时间', 160, 'centre');
CALL kq_hv_qmx7_addreportband('uploadfailure', 13, '上传', 500, 4, -1, 0);
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 14, 4, 'AttemptCount', '上传次数', 70, 'centre');
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 15, 4, 'LastAttemptTime', '最后上传时间', 160, 'centre');
CALL kq_hv_qmx7_addreportcolumn('uploadfailure', 16, 4, 'FailReason', '失败原因', 270, 'text');

DROP PROCEDURE kq_hv_qmx7_addreportband;
DROP PROCEDURE kq_hv_qmx7_addreportcolumn;

INSERT INTO kq_tbl_qmx7_reportviewstyle (reportname, rowno, propertypath, propertyvalue)
SELECT r.reportname, s.rowno, s.propertypath,
       CASE WHEN r.reportname = 'detail' AND s.propertypath IN
                 ('OptionsSelection.CellSelect', 'OptionsData.Editing') THEN 'True'
            WHEN s.propertypath = 'OptionsSelection.MultiSelect' THEN 'True'
            ELSE s.propertyvalue END
  FROM (VALUES ('summary'), ('detail'), ('uploadfailure')) r(reportname)
 CROSS JOIN (VALUES
   (1, 'OptionsView.Footer', 'True'),
   (2, 'OptionsView.GroupByBox', 'False'),
   (3, 'OptionsView.GroupFooters', 'gfInvisible'),
   (4, 'OptionsView.Indicator', 'True'),
   (5, 'OptionsView.IndicatorWidth', '40'),
   (6, 'OptionsView.BandHeaders', 'True'),
   (7, 'OptionsView.Header', 'True'),
   (8, 'OptionsView.ColumnAutoWidth', 'False'),
   (9, 'OptionsView.GridLines', 'glBoth'),
   (10, 'OptionsView.DataRowHeight', '28'),
   (11, 'OptionsView.HeaderHeight', '30'),
   (12, 'OptionsSelection.MultiSelect', 'False'),
   (13, 'OptionsSelection.CellSelect', 'False'),
   (14, 'OptionsSelection.HideSelection', 'False'),
   (15, 'OptionsData.Editing', 'False'),
   (16, 'OptionsCustomize.ColumnFiltering', 'True'),
   (17, 'OptionsCustomize.ColumnMoving', 'True'),
   (18, 'OptionsCustomize.ColumnSorting', 'True'),
   (19, 'OptionsCustomize.ColumnGrouping', 'False'),
   (20, 'OptionsCustomize.DataRowSizing', 'False')) s(rowno, propertypath, propertyvalue);

-- The view-style rows of a report (no rows for report 'none').
CREATE FUNCTION kq_fn_qmx7_reportviewstyle(report text)
RETURNS TABLE (propertypath text, propertyvalue text)
LANGUAGE sql STABLE AS $$
  SELECT v.propertypath, v.propertyvalue FROM kq_tbl_qmx7_reportviewstyle v
   WHERE v.reportname = report ORDER BY v.rowno
$$;

-- The column-definition rows of a report.
CREATE FUNCTION kq_fn_qmx7_reportcolumns(report text)
RETURNS TABLE (bandflag int, titlecaption text, titlewidth int, bandindex int, parentbandindex int,
               fixedkind int, usetype int, alignmenthorz int, alignmentvert int, fieldname text,
               footerkind int, groupkind int, groupfooterkind int, footerformat text,
               groupformat text, groupfooterformat text, usefilter int)
LANGUAGE sql STABLE AS $$
  SELECT c.bandflag, c.titlecaption, c.titlewidth, c.bandindex, c.parentbandindex, c.fixedkind,
         c.usetype, c.alignmenthorz, c.alignmentvert, c.fieldname, c.footerkind, c.groupkind,
         c.groupfooterkind, c.footerformat, c.groupformat, c.groupfooterformat, c.usefilter
    FROM kq_tbl_qmx7_reportcolumn c WHERE c.reportname = report ORDER BY c.rowno
$$;

-- The staff members of a department filter: 0 every department, otherwise the
-- department and those below it. Reports filter by the manager's department.
CREATE FUNCTION kq_fn_qmx7_deptfilter(deptid int) RETURNS TABLE (deptid int)
LANGUAGE sql STABLE AS $$
  SELECT d.deptid FROM kq_tbl_dept d WHERE kq_fn_qmx7_deptfilter.deptid = 0
  UNION
  SELECT t.deptid FROM kq_fn_getdeptsubtree(kq_fn_qmx7_deptfilter.deptid) t WHERE kq_fn_qmx7_deptfilter.deptid <> 0
$$;

-- Checks the common filters of a data call; the error message, or null.
CREATE FUNCTION kq_fn_qmx7_filtererror(begindatetime timestamp, enddatetime timestamp, deptid int)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN begindatetime IS NULL OR enddatetime IS NULL THEN '请选择开始日期和结束日期'
    WHEN begindatetime::date > enddatetime::date THEN '开始日期不能大于结束日期，请重新选择营业日期'
    WHEN deptid IS NULL OR (deptid <> 0 AND NOT EXISTS (SELECT 1 FROM kq_tbl_dept d WHERE d.deptid = kq_fn_qmx7_filtererror.deptid))
      THEN format('部门%s不存在，请从部门列表中选择', coalesce(deptid::text, '(空)'))
  END
$$;

-- The rate shown beside a manager's sums: the rate the rows were computed with, as
-- "5.00"; where they were computed at different rates (or some without rate), the
-- effective rate, commission over performance, marked "4.62(混合)"; empty when no row
-- had a rate.
CREATE FUNCTION kq_fn_qmx7_raterange(lowest numeric, highest numeric, rated bigint, total bigint,
                                     commission numeric, performance numeric)
RETURNS text
LANGUAGE sql IMMUTABLE
RETURN CASE
  WHEN rated = 0 THEN ''
  WHEN lowest = highest AND rated = total THEN to_char(lowest, 'FM990.00')
  ELSE coalesce(to_char(round(commission * 100 / NULLIF(performance, 0), 2), 'FM999999990.00'), '0.00')
       || '(混合)'
END;

-- The computation of a report's days. A report whose days another workstation is
-- computing (or whose rows, rates or settings another transaction holds) waits for them
-- as long as the session's lock_timeout, which the module's role has bounded; past it
-- the report answers ErrorCode 7 with a message to query again, and nothing of the
-- computation stays.
CREATE PROCEDURE kq_hv_qmx7_computeforreport(
  begindate date, enddate date, INOUT errorcode int, INOUT errormessage text)
LANGUAGE plpgsql AS $$
BEGIN
  CALL kq_hv_qmx7_computecommission(begindate, enddate, errorcode, errormessage);
EXCEPTION WHEN lock_not_available THEN
  errorcode := 7;
  errormessage := kq_fn_qmx7_lockwaitmessage();
END $$;

-- The days of a report computed before the report, called on its own (not inside a
-- transaction block: it commits): the days no one else is computing, a few per
-- transaction, each transaction committed at once so that every workstation reads them;
-- then the days others were computing, waited for and read, and whatever is still to
-- compute, as the report would (kq_hv_qmx7_computeforreport). Workstations that ask
-- overlapping ranges at the same moment so compute the days between them side by side,
-- each day once, instead of one after the other. The codes and messages are the report's.
CREATE PROCEDURE kq_hv_qmx7_computedays(
  begindate date, enddate date,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  v_claimed int;
BEGIN
  errorcode := 0; errormessage := '';
  -- Days all up to date: nothing to claim or wait for (the report reads them as they are).
  IF NOT kq_fn_qmx7_rangestale(begindate, enddate) THEN
    RETURN;
  END IF;
  LOOP
    CALL kq_hv_qmx7_computefreedays(begindate, enddate, v_claimed, errorcode, errormessage);
    COMMIT;
    IF errorcode <> 0 THEN
      RETURN;
    END IF;
    EXIT WHEN v_claimed = 0;
  END LOOP;
  CALL kq_hv_qmx7_computeforreport(begindate, enddate, errorcode, errormessage);
  COMMIT;
END $$;

-- Commission per sales manager for the business days BeginDateTime to EndDateTime.
-- Longer than a step of the computation, as it holds the host's parameters, the checks
-- that answer its error codes, two lookups kept apart from the planning of its query (the
-- departments, the moved paid rows) and that one query, each commented where it stands.
CREATE PROCEDURE kq_hv_qmx7_querysellmanagercommisionsum(
  resulttype int DEFAULT NULL,
  begindatetime timestamp DEFAULT NULL,
  enddatetime timestamp DEFAULT NULL,
  deptid int DEFAULT NULL,
  machineip text DEFAULT NULL,
  apptag int DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL,
  INOUT result1 refcursor DEFAULT NULL,
  INOUT result2 refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  v_ok boolean;
  v_begin date := begindatetime::date;
  v_end date := enddatetime::date;
  v_depts int[];
  v_movedstaff int[];
  v_movedcount bigint[];
  v_movedconsume numeric[];
  v_movedreceived numeric[];
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF resulttype = 0 THEN
    OPEN result1 FOR SELECT * FROM kq_fn_qmx7_reportviewstyle('summary');
    OPEN result2 FOR SELECT * FROM kq_fn_qmx7_reportcolumns('summary');
    RETURN;
  END IF;
  IF resulttype IS NULL OR resulttype NOT IN (1, 2) THEN
    errorcode := 1; errormessage := '结果类型应为0（列定义）、1或2（数据）';
  ELSE
    errormessage := coalesce(kq_fn_qmx7_filtererror(begindatetime, enddatetime, deptid), '');
    IF errormessage <> '' THEN errorcode := 2; END IF;
  END IF;
  IF errorcode = 0 THEN
    CALL kq_hv_qmx7_computeforreport(v_begin, v_end, errorcode, errormessage);
  END IF;
  v_ok := errorcode = 0;
  -- The departments of the filter are looked up once, here: planned inside the query
  -- below, the department tree took longer to plan than a day's sums to compute.
  IF v_ok AND deptid <> 0 THEN
    v_depts := ARRAY(SELECT f.deptid FROM kq_fn_qmx7_deptfilter($4) f);
  END IF;
  -- A row approved and paid stays under the day and manager it was paid for when the
  -- host moves its checkout afterwards: the checkout counts there, as the detail report
  -- lists it, and not where it moved. These few rows are looked up here, by their record
  -- of the change, in a statement whose plan is kept, not in the query planned below.
  IF v_ok THEN
    SELECT array_agg(m.staffid), array_agg(m.sign), array_agg(m.sign * c.consumemoney),
           array_agg(m.sign * c.receivedmoney)
      INTO v_movedstaff, v_movedcount, v_movedconsume, v_movedreceived
      FROM kq_tbl_qmx7_commissionchangedafterapproval a
      JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = a.openbarcheckoutid
      JOIN kq_tbl_openbarcheckout c ON c.openbarcheckoutid = a.openbarcheckoutid
     CROSS JOIN LATERAL (VALUES (d.sellmanagerid, d.businessdate, 1::bigint),
                                (c.sellmanagerid, c.businessdate, -1::bigint)) m(staffid, businessdate, sign)
     WHERE a.moved AND m.businessdate BETWEEN v_begin AND v_end;
  END IF;
  -- A plan made for this call's days.
  PERFORM set_config('plan_cache_mode', 'force_custom_plan', true);
  -- The checkouts and their commission rows are summed per manager each on its own, over
  -- the range's rows only, and the few sums joined: every checkout of the range has its
  -- row once the range is computed. The commission rows are summed per manager, approval
  -- status and rate first (a handful of groups), then per manager: each row's amounts are
  -- summed once, and the rates are compared per group, not per row (a row's numeric work
  -- is most of what the summary costs). A moved paid row's checkout counts where the row is.
  OPEN result1 FOR
    WITH checkouts AS (
      SELECT k.sellmanagerid, sum(k.checkoutcount)::bigint AS checkoutcount,
             sum(k.consumemoney) AS consumemoney, sum(k.receivedmoney) AS receivedmoney
        FROM (SELECT c.sellmanagerid, count(*) AS checkoutcount, sum(c.consumemoney) AS consumemoney,
                     sum(c.receivedmoney) AS receivedmoney
                FROM kq_tbl_openbarcheckout c
               WHERE v_ok AND c.businessdate BETWEEN v_begin AND v_end
               GROUP BY c.sellmanagerid
              UNION ALL
              SELECT * FROM unnest(v_movedstaff, v_movedcount, v_movedconsume, v_movedreceived)) k
       GROUP BY k.sellmanagerid
    ), groups AS (
      SELECT d.sellmanagerid, d.checkstatus, d.commissionrate, count(*) AS rowcount,
             -- In cents per row, as the detail report shows each row's deduction: the
             -- manager's deduction is the sum of what his rows show.
             sum(round(d.winecommisionmoney, 2)) AS winecommisionmoney,
             sum(d.performancemoney) AS performancemoney,
             sum(d.commissionmoney) AS commissionmoney,
             sum(d.realcommissionmoney) AS realcommissionmoney
        FROM kq_tbl_sellmanagercommissiondetail d
       WHERE v_ok AND d.businessdate BETWEEN v_begin AND v_end
       GROUP BY d.sellmanagerid, d.checkstatus, d.commissionrate
    ), commissions AS (
      SELECT g.sellmanagerid, sum(g.winecommisionmoney) AS winecommisionmoney,
             sum(g.performancemoney) AS performancemoney,
             kq_fn_qmx7_raterange(min(g.commissionrate), max(g.commissionrate),
                                  coalesce(sum(g.rowcount) FILTER (WHERE g.commissionrate IS NOT NULL), 0)::bigint,
                                  sum(g.rowcount)::bigint, sum(g.commissionmoney),
                                  sum(g.performancemoney)) AS commissionrate,
             sum(g.commissionmoney) AS commissionmoney,
             sum(g.realcommissionmoney) AS realcommissionmoney,
             sum(g.realcommissionmoney) FILTER (WHERE g.checkstatus = 1) AS checkedmoney,
             sum(g.realcommissionmoney) FILTER (WHERE g.checkstatus = 0) AS uncheckedmoney
        FROM groups g
       GROUP BY g.sellmanagerid
    )
    SELECT dp.deptid, dp.deptname, s.staffid, s.staffname, k.checkoutcount, k.consumemoney,
           k.receivedmoney, round(coalesce(m.winecommisionmoney, 0), 2) AS winecommisionmoney,
           m.performancemoney, m.commissionrate, m.commissionmoney, m.realcommissionmoney,
           coalesce(m.checkedmoney, 0.00) AS checkedmoney,
           coalesce(m.uncheckedmoney, 0.00) AS uncheckedmoney
      FROM checkouts k
      JOIN commissions m ON m.sellmanagerid = k.sellmanagerid
      JOIN kq_tbl_staff s ON s.staffid = k.sellmanagerid
      JOIN kq_tbl_dept dp ON dp.deptid = s.deptid
     WHERE v_depts IS NULL OR s.deptid = ANY (v_depts)
     ORDER BY dp.deptid, s.staffid;
  OPEN result2 FOR SELECT * FROM kq_fn_qmx7_reportcolumns('none');
END $$;

-- One row per checkout of the business days BeginDateTime to EndDateTime.
-- CheckStatus -1 all, 0 not approved, 1 approved; StaffID 0 or below all managers.
-- Longer than a step of the computation, as the summary is: the host's parameters, the
-- checks of its error codes, the moved paid rows looked up apart, and its one query.
CREATE PROCEDURE kq_hv_qmx7_querysellmanagercommisiondetail(
  resulttype int DEFAULT NULL,
  begindatetime timestamp DEFAULT NULL,
  enddatetime timestamp DEFAULT NULL,
  checkstatus int DEFAULT NULL,
  deptid int DEFAULT NULL,
  staffid int DEFAULT NULL,
  machineip text DEFAULT NULL,
  apptag int DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL,
  INOUT result1 refcursor DEFAULT NULL,
  INOUT result2 refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  v_ok boolean;
  v_begin date := begindatetime::date;
  v_end date := enddatetime::date;
  v_moved bigint[];
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF resulttype = 0 THEN
    OPEN result1 FOR SELECT * FROM kq_fn_qmx7_reportviewstyle('detail');
    OPEN result2 FOR SELECT * FROM kq_fn_qmx7_reportcolumns('detail');
    RETURN;
  END IF;
  IF resulttype IS NULL OR resulttype NOT IN (1, 2) THEN
    errorcode := 1; errormessage := '结果类型应为0（列定义）、1或2（数据）';
  ELSIF checkstatus IS NULL OR checkstatus NOT IN (-1, 0, 1) THEN
    errorcode := 3; errormessage := '审核状态应为-1（全部）、0（未审核）或1（已审核）';
  ELSIF staffid IS NULL THEN
    errorcode := 4; errormessage := '请选择销售经理（全部销售经理为-1）';
  ELSIF staffid > 0 AND NOT EXISTS (SELECT 1 FROM kq_tbl_staff s WHERE s.staffid = $6) THEN
    errorcode := 4; errormessage := format('销售经理%s不存在，请从销售经理列表中选择', staffid);
  ELSE
    errormessage := coalesce(kq_fn_qmx7_filtererror(begindatetime, enddatetime, deptid), '');
    IF errormessage <> '' THEN errorcode := 2; END IF;
  END IF;
  IF errorcode = 0 THEN
    CALL kq_hv_qmx7_computeforreport(v_begin, v_end, errorcode, errormessage);
  END IF;
  v_ok := errorcode = 0;
  -- A row approved and paid stays under the day it was paid for when the host moves its
  -- checkout to another day afterwards; it is listed there (marked changed after its
  -- approval), with the checkout found by its id.
  IF v_ok THEN
    v_moved := ARRAY(SELECT a.openbarcheckoutid
                       FROM kq_tbl_qmx7_commissionchangedafterapproval a
                       JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = a.openbarcheckoutid
                       JOIN kq_tbl_openbarcheckout c ON c.openbarcheckoutid = a.openbarcheckoutid
                      WHERE a.moved AND d.businessdate BETWEEN v_begin AND v_end
                        AND c.businessdate NOT BETWEEN v_begin AND v_end);
  END IF;
  -- Enough memory to sort a month of a large venue without spilling to disk, and a plan
  -- for fetching every row (the client fetches them all at once) made for this call's
  -- days: a plan cached for any range reads a month as if it were a few rows.
  PERFORM set_config('work_mem', '64MB', true);
  PERFORM set_config('cursor_tuple_fraction', '1', true);
  PERFORM set_config('plan_cache_mode', 'force_custom_plan', true);
  -- The sort keys lead the row: the sort compares them without walking the texts. A row
  -- is listed under its own day and manager, those it was computed (or paid) for.
  OPEN result1 FOR
    SELECT d.businessdate, c.checkouttime, c.openbarcheckoutid, c.openbarcheckoutvoucher, c.roomname,
           dp.deptname, d.sellmanagerid AS staffid, s.staffname, c.guestcount,
           c.consumemoney, c.receivedmoney,
           round(coalesce(d.winecommisionmoney, 0), 2) AS winecommisionmoney,
           d.performancemoney, d.commissionrate, d.commissionmoney, d.realcommissionmoney,
           d.correctioncount,
           d.checkstatus,
           CASE WHEN d.checkstatus = 0 THEN '未审核' WHEN a.changed THEN '审核后已变更' ELSE '已审核' END
             AS checkstatusname,
           a.changed::int AS changedaftercheck,
           coalesce(k.staffname, '') AS checkstaffname, d.checktime,
           -- Only approved rows have an upload record: the others look for none.
           CASE WHEN d.checkstatus = 1 THEN
             coalesce((SELECT CASE u.uploadstatus WHEN 0 THEN '待上传' WHEN 1 THEN '已上传' WHEN 2 THEN '上传失败' END
                         FROM kq_tbl_qmx7_commissionupload u WHERE u.openbarcheckoutid = d.openbarcheckoutid), '')
           ELSE '' END AS uploadstatusname
      FROM kq_tbl_openbarcheckout c
      JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = c.openbarcheckoutid
      JOIN kq_tbl_staff s ON s.staffid = d.sellmanagerid
      JOIN kq_tbl_dept dp ON dp.deptid = s.deptid
      LEFT JOIN kq_tbl_staff k ON k.staffid = d.checkstaffid
      -- Only an approved row can have been changed after its approval.
      CROSS JOIN LATERAL (SELECT d.checkstatus = 1 AND EXISTS (
                                   SELECT 1 FROM kq_tbl_qmx7_commissionchangedafterapproval x
                                    WHERE x.openbarcheckoutid = d.openbarcheckoutid) AS changed) a
     WHERE v_ok AND (c.businessdate BETWEEN v_begin AND v_end OR c.openbarcheckoutid = ANY (v_moved))
       AND d.businessdate BETWEEN v_begin AND v_end
       AND ($4 = -1 OR d.checkstatus = $4)
       AND ($6 <= 0 OR d.sellmanagerid = $6)
       AND s.deptid IN (SELECT f.deptid FROM kq_fn_qmx7_deptfilter($5) f)
     ORDER BY d.businessdate, c.checkouttime, c.openbarcheckoutid;
  OPEN result2 FOR SELECT * FROM kq_fn_qmx7_reportcolumns('none');
END $$;

-- Approved rows whose upload failed. StaffID 0 or below all managers; the voucher
-- text, when not blank, matches vouchers containing it (case ignored).
CREATE PROCEDURE kq_hv_qmx7_querysellmanagercommisiondetailfal(
  resulttype int DEFAULT NULL,
  deptid int DEFAULT NULL,
  staffid int DEFAULT NULL,
  openbarcheckoutvoucher text DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL,
  INOUT result1 refcursor DEFAULT NULL,
  INOUT result2 refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  v_ok boolean;
  v_voucher text := lower(btrim(coalesce(openbarcheckoutvoucher, '')));
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF resulttype = 0 THEN
    OPEN result1 FOR SELECT * FROM kq_fn_qmx7_reportviewstyle('uploadfailure');
    OPEN result2 FOR SELECT * FROM kq_fn_qmx7_reportcolumns('uploadfailure');
    RETURN;
  END IF;
  IF resulttype IS NULL OR resulttype NOT IN (1, 2) THEN
    errorcode := 1; errormessage := '结果类型应为0（列定义）、1或2（数据）';
  ELSIF deptid IS NULL OR (deptid <> 0 AND NOT EXISTS (SELECT 1 FROM kq_tbl_dept d WHERE d.deptid = $2)) THEN
    errorcode := 2; errormessage := format('部门%s不存在，请从部门列表中选择', coalesce(deptid::text, '(空)'));
  ELSIF staffid > 0 AND NOT EXISTS (SELECT 1 FROM kq_tbl_staff s WHERE s.staffid = $3) THEN
    errorcode := 4; errormessage := format('销售经理%s不存在，请从销售经理列表中选择', staffid);
  END IF;
  v_ok := errorcode = 0;
  OPEN result1 FOR
    -- A record whose checkout or manager the venue cannot read any more (the reason of its
    -- failure) is listed too, with what is left of it, under "all" departments and managers.
    SELECT u.openbarcheckoutid, coalesce(c.openbarcheckoutvoucher, '') AS openbarcheckoutvoucher,
           d.businessdate, coalesce(c.roomname, '') AS roomname, coalesce(dp.deptname, '') AS deptname,
           coalesce(s.staffname, '') AS staffname, d.realcommissionmoney,
           coalesce(k.staffname, '') AS checkstaffname,
           d.checktime, u.attemptcount, u.lastattemptat AS lastattempttime, u.failreason
      FROM kq_tbl_qmx7_commissionupload u
      JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = u.openbarcheckoutid
      LEFT JOIN kq_tbl_openbarcheckout c ON c.openbarcheckoutid = u.openbarcheckoutid
      LEFT JOIN kq_tbl_staff s ON s.staffid = d.sellmanagerid
      LEFT JOIN kq_tbl_dept dp ON dp.deptid = s.deptid
      LEFT JOIN kq_tbl_staff k ON k.staffid = d.checkstaffid
     WHERE v_ok AND u.uploadstatus = 2
       AND (coalesce($3, -1) <= 0 OR d.sellmanagerid = $3)
       AND ($2 = 0 OR s.deptid IN (SELECT f.deptid FROM kq_fn_qmx7_deptfilter($2) f))
       AND (v_voucher = '' OR strpos(lower(c.openbarcheckoutvoucher), v_voucher) > 0)
     ORDER BY u.lastattemptat DESC, u.openbarcheckoutid;
  OPEN result2 FOR SELECT * FROM kq_fn_qmx7_reportcolumns('none');
END $$;
