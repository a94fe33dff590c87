-- The commission statement of sales managers: for the managers of a list and a range of
-- business days, what the summary and the detail report show of them, the corrections
-- of their rows from the ledger and the payouts of their approved rows, in one call.
--
-- The figures are the two report procedures' own: this procedure calls them and hands
-- their data cursors on as its own result sets, so a statement equals the reports to
-- the cent, and whatever they check and compute first applies to it too.

-- StaffIDStr lists the managers as the batch procedures list ids ("1001|1002|").
-- Result sets:
--   result1  one row per listed manager (department order, as the summary): StaffID,
--            StaffCode, StaffName, DeptName, VenueName, and the payouts of his approved
--            rows of the range: PaidCount, PaidMoney (paid), QueuedCount, QueuedMoney
--            (queued, not paid yet);
--   result2  the summary report's rows of the range, every department;
--   result3  the detail report's rows of the range: of the one manager listed, or of
--            every manager when several are (the caller keeps those it asked for);
--   result4  the ledger's corrections of the listed managers' rows of the range, per
--            checkout in ledger order: LedgerID, OpenBarCheckoutID, StaffID (the row's
--            manager), OldMoney, NewMoney, ChangedAt, MachineIp, ChangeStaffName.
CREATE PROCEDURE kq_hv_qmx7_querysellmanagercommissionstatement(
  begindatetime timestamp DEFAULT NULL,
  enddatetime timestamp DEFAULT NULL,
  staffidstr text DEFAULT NULL,
  machineip text DEFAULT NULL,
  apptag int DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL,
  INOUT result1 refcursor DEFAULT NULL,
  INOUT result2 refcursor DEFAULT NULL,
  INOUT result3 refcursor DEFAULT NULL,
  INOUT result4 refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  v_ids bigint[] := kq_fn_qmx7_parseidlist(staffidstr);
  v_unknown text;
  v_begin date := begindatetime::date;
  v_end date := enddatetime::date;
  v_ok boolean;
  -- The layout cursor the report procedures open beside their data, not handed on.
  v_layout refcursor;
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF coalesce(staffidstr, '') = '' THEN
    errorcode := 1; errormessage := '请选择要对账的销售经理';
  ELSIF v_ids IS NULL THEN
    errorcode := 2;
    errormessage := '销售经理编号格式不正确：应为每个编号后跟“|”，如1001|1002|';
    exceptmessage := left(staffidstr, 200);
  ELSE
    v_unknown := kq_fn_qmx7_idsformessage(ARRAY(
      SELECT i FROM unnest(v_ids) AS u(i)
       WHERE NOT EXISTS (SELECT 1 FROM kq_tbl_staff s WHERE s.staffid = u.i)
       ORDER BY i));
    IF v_unknown IS NOT NULL THEN
      errorcode := 3; errormessage := format('销售经理%s不存在，请从销售经理列表中选择', v_unknown);
    END IF;
  END IF;

  IF errorcode = 0 THEN
    CALL kq_hv_qmx7_querysellmanagercommisionsum(
      resulttype => 1, begindatetime => begindatetime, enddatetime => enddatetime, deptid => 0,
      machineip => machineip, apptag => apptag, errorcode => errorcode,
      errormessage => errormessage, exceptmessage => exceptmessage,
      result1 => result2, result2 => v_layout);
    CLOSE v_layout;
  ELSE
    OPEN result2 FOR SELECT WHERE false;
  END IF;
  IF errorcode = 0 THEN
    CALL kq_hv_qmx7_querysellmanagercommisiondetail(
      resulttype => 1, begindatetime => begindatetime, enddatetime => enddatetime,
      checkstatus => -1, deptid => 0,
      staffid => CASE WHEN cardinality(v_ids) = 1 THEN v_ids[1]::int ELSE -1 END,
      machineip => machineip, apptag => apptag, errorcode => errorcode,
      errormessage => errormessage, exceptmessage => exceptmessage,
      result1 => result3, result2 => v_layout);
    CLOSE v_layout;
  ELSE
    OPEN result3 FOR SELECT WHERE false;
  END IF;
  v_ok := errorcode = 0;

  OPEN result1 FOR
    SELECT s.staffid, s.staffcode, s.staffname, dp.deptname,
           coalesce((SELECT v.venuename FROM kq_tbl_venueinfo v), '') AS venuename,
           coalesce(p.paidcount, 0) AS paidcount, coalesce(p.paidmoney, 0.00) AS paidmoney,
           coalesce(p.queuedcount, 0) AS queuedcount, coalesce(p.queuedmoney, 0.00) AS queuedmoney
      FROM kq_tbl_staff s
      JOIN kq_tbl_dept dp ON dp.deptid = s.deptid
      LEFT JOIN (
        SELECT d.sellmanagerid,
               count(*) FILTER (WHERE y.paystatus = 1) AS paidcount,
               sum(y.paymoney) FILTER (WHERE y.paystatus = 1) AS paidmoney,
               count(*) FILTER (WHERE y.paystatus = 0) AS queuedcount,
               sum(y.paymoney) FILTER (WHERE y.paystatus = 0) AS queuedmoney
          FROM kq_tbl_sellmanagercommissiondetail d
          JOIN kq_tbl_qmx7_commissionpayout y ON y.openbarcheckoutid = d.openbarcheckoutid
         WHERE v_ok AND d.businessdate BETWEEN v_begin AND v_end AND d.checkstatus = 1
           AND d.sellmanagerid = ANY (v_ids)
         GROUP BY d.sellmanagerid) p ON p.sellmanagerid = s.staffid
     WHERE v_ok AND s.staffid = ANY (v_ids)
     ORDER BY dp.deptid, s.staffid;
  OPEN result4 FOR
    SELECT l.ledgerid, l.openbarcheckoutid, d.sellmanagerid AS staffid, l.oldmoney, l.newmoney,
           l.changedat, l.machineip, coalesce(k.staffname, '') AS changestaffname
      FROM kq_tbl_qmx7_realcommissionledger l
      JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = l.openbarcheckoutid
      LEFT JOIN kq_tbl_staff k ON k.staffid = l.staffid
     WHERE v_ok AND d.businessdate BETWEEN v_begin AND v_end AND d.sellmanagerid = ANY (v_ids)
     ORDER BY l.openbarcheckoutid, l.ledgerid;
END $$;
