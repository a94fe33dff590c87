-- Trial run of a performance formula before it is saved: what one performance item
-- is worth per sales manager over the checkouts of a range of business days, under
-- its stored formula and under an edited executable formula, side by side, with the
-- commission each would give at the manager's rate. Nothing is stored.
--
-- The formulas are evaluated by the computation's own functions (schema/045_evaluation.sql):
-- each checkout's value is kq_fn_qmx7_itemvaluesql of the formula (translated by
-- kq_fn_qmx7_translateformula, scope 'checkout', so the edited formula is checked by the
-- same grammar as a saved one and nothing of its text reaches SQL otherwise; rounded as the
-- item values are kept), a null value (a divisor of 0) counted as 0, and the commodity
-- deduction items are kq_fn_qmx7_deductionssql of the deduction sets' own formulas and
-- entries, refused as the computation refuses them (kq_fn_qmx7_deductionsetserror). A
-- value that the computation could not keep (an item value of 10^10 or more once rounded
-- to four places) is refused as the computation refuses it, naming the checkout and the
-- formula, instead of summed into the result.

-- The trial run's evaluation over the checkouts of the business days $1 to $2, as one query:
-- each checkout's value under the stored and under the edited formula (the expressions
-- `storedvalue` and `editedvalue` of the checkout c, reading `deductions` as kq_deduction),
-- evaluated once (kept, not inlined into every aggregate that reads them); the result rows
-- per manager and the total row, as one jsonb array, beside the first checkout whose stored
-- and whose edited value is out of range.
CREATE FUNCTION kq_fn_qmx7_trialrunquery(deductions text, storedvalue text, editedvalue text) RETURNS text
  LANGUAGE sql STABLE
  RETURN format($q$
  WITH kq_deduction AS NOT MATERIALIZED (%s),
  checkoutvalues AS MATERIALIZED (
    SELECT c.openbarcheckoutid, c.sellmanagerid,
           coalesce(%s, 0) AS storedvalue,
           coalesce(%s, 0) AS editedvalue
      FROM kq_tbl_openbarcheckout c
     WHERE c.businessdate BETWEEN $1 AND $2
  ), managers AS (
    SELECT v.sellmanagerid AS staffid, s.staffname, r.commissionrate, count(*) AS checkoutcount,
           sum(v.storedvalue) AS storedsum, sum(v.editedvalue) AS editedsum,
           min(v.openbarcheckoutid) FILTER (WHERE abs(v.storedvalue) >= 1e10) AS storedoutofrange,
           min(v.openbarcheckoutid) FILTER (WHERE abs(v.editedvalue) >= 1e10) AS editedoutofrange
      FROM checkoutvalues v
      JOIN kq_tbl_staff s ON s.staffid = v.sellmanagerid
      LEFT JOIN kq_tbl_qmx7_staffcommissionrate r ON r.staffid = v.sellmanagerid
     GROUP BY v.sellmanagerid, s.staffname, r.commissionrate
  ), managerrows AS (
    SELECT m.staffid, m.staffname, m.commissionrate, m.checkoutcount,
           round(m.storedsum, 2) AS storedvalue, round(m.editedsum, 2) AS editedvalue,
           round(coalesce(m.storedsum * m.commissionrate / 100, 0), 2) AS storedcommission,
           round(coalesce(m.editedsum * m.commissionrate / 100, 0), 2) AS editedcommission
      FROM managers m
  ), resultrows AS (
    SELECT staffid, staffname, commissionrate, checkoutcount, storedvalue, editedvalue,
           editedvalue - storedvalue AS differencevalue, storedcommission, editedcommission,
           editedcommission - storedcommission AS differencecommission, 0 AS istotalrow
      FROM managerrows
    UNION ALL
    SELECT NULL, '合计', NULL, coalesce(sum(checkoutcount), 0)::bigint, coalesce(sum(storedvalue), 0),
           coalesce(sum(editedvalue), 0), coalesce(sum(editedvalue - storedvalue), 0),
           coalesce(sum(storedcommission), 0), coalesce(sum(editedcommission), 0),
           coalesce(sum(editedcommission - storedcommission), 0), 1
      FROM managerrows
  )
  SELECT (SELECT min(m.storedoutofrange) FROM managers m) AS stored,
         (SELECT min(m.editedoutofrange) FROM managers m) AS edited,
         (SELECT jsonb_agg(to_jsonb(r)) FROM resultrows r) AS resultrows$q$,
    deductions, storedvalue, editedvalue);

-- UDFItemID the performance item, Formula its edited executable formula, the business
-- days BeginDateTime to EndDateTime. The result: one row per sales manager with
-- checkouts in the range (StaffID, StaffName, CommissionRate, CheckoutCount,
-- StoredValue, EditedValue, DifferenceValue, StoredCommission, EditedCommission,
-- DifferenceCommission, IsTotalRow 0), then the total row (IsTotalRow 1, StaffName
-- "合计"). Values are the item's sums in cents; a commission is the sum times the
-- current rate / 100 in cents, 0 for a manager without rate; the total row adds up
-- the rows above it. A checkout whose stored or edited value is out of range answers
-- ErrorCode 5 with an empty result. The rows are computed in one pass inside the call
-- (the out-of-range checkouts with them) and returned from there; each checkout's values
-- are evaluated once (kept, not inlined into every aggregate that reads them).
CREATE PROCEDURE kq_hv_qmx7_trialrunopenbarcommisiongroup(
  udfitemid int DEFAULT NULL,
  formula text DEFAULT NULL,
  begindatetime timestamp DEFAULT NULL,
  enddatetime timestamp DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL,
  INOUT result refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  v_stored text;
  v_storedtrans record;
  v_edited record;
  v_sets int[];
  v_deduction record;
  v_ok boolean := false;
  v_rows jsonb;
  v_outofrange record;
BEGIN
  -- The whole call, and whatever its caller still reads in the same transaction,
  -- cannot write.
  PERFORM set_config('transaction_read_only', 'on', true);
  errorcode := 0; errormessage := ''; exceptmessage := '';
  SELECT i.formula INTO v_stored
    FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i WHERE i.udfitemid = $1;
  SELECT t.* INTO v_edited FROM kq_fn_qmx7_translateformula(formula, 'checkout') t;
  -- A stored formula the computation cannot evaluate (an empty one) adds nothing.
  SELECT t.* INTO v_storedtrans FROM kq_fn_qmx7_translateformula(v_stored, 'checkout') t;
  errormessage := coalesce(kq_fn_qmx7_filtererror(begindatetime, enddatetime, 0), '');
  IF errormessage <> '' THEN
    errorcode := 1;
  ELSIF v_stored IS NULL THEN
    errorcode := 2;
    errormessage := format('业绩项目%s不存在，请先保存业绩项目', coalesce($1::text, '(空)'));
  ELSIF v_edited.sqlexpr IS NULL THEN
    errorcode := 3; errormessage := '业绩公式不正确：' || v_edited.errormessage;
  ELSE
    v_sets := v_edited.deductionsets || coalesce(v_storedtrans.deductionsets, '{}');
    SELECT * INTO v_deduction FROM kq_fn_qmx7_deductionsetserror(v_sets);
    IF v_deduction.code <> 0 THEN
      errorcode := 4; errormessage := v_deduction.message;
    ELSE
      v_ok := true;
    END IF;
  END IF;
  -- The per-checkout deduction sums of a month fit in memory, as in the computation,
  -- instead of spilling to disk; the setting ends with the caller's transaction.
  PERFORM set_config('work_mem', '64MB', true);
  IF v_ok THEN
    EXECUTE kq_fn_qmx7_trialrunquery(kq_fn_qmx7_deductionssql(v_sets, 'true'), kq_fn_qmx7_itemvaluesql(v_stored),
                                     kq_fn_qmx7_itemvaluesql(formula))
    INTO v_outofrange USING begindatetime::date, enddatetime::date;
    -- The first checkout out of range, under the edited formula before the stored one.
    SELECT format('开台单%s（流水号%s）的业绩项目“%s”按%s计算结果超出金额范围，请检查%s',
                  c.openbarcheckoutvoucher, c.openbarcheckoutid,
                  left(coalesce(i.udfitemname, ''), 50), x.formula, x.formula)
      INTO errormessage
      FROM (VALUES (v_outofrange.edited, 0, '试算公式'), (v_outofrange.stored, 1, '已保存的公式')) x(id, rank, formula)
      JOIN kq_tbl_openbarcheckout c ON c.openbarcheckoutid = x.id
      LEFT JOIN kq_tbl_qmx7_openbarcommissionuserdefineitems i ON i.udfitemid = $1
     ORDER BY x.id, x.rank
     LIMIT 1;
    IF FOUND THEN
      errorcode := 5;
    ELSE
      errormessage := '';
      v_rows := v_outofrange.resultrows;
    END IF;
  END IF;
  OPEN result FOR
    SELECT r.staffid, r.staffname, r.commissionrate, r.checkoutcount, r.storedvalue, r.editedvalue,
           r.differencevalue, r.storedcommission, r.editedcommission, r.differencecommission, r.istotalrow
      FROM jsonb_to_recordset(coalesce(v_rows, '[]')) AS r(
             staffid int, staffname text, commissionrate numeric(7,2), checkoutcount bigint,
             storedvalue numeric, editedvalue numeric, differencevalue numeric, storedcommission numeric,
             editedcommission numeric, differencecommission numeric, istotalrow int)
     ORDER BY r.istotalrow, r.staffid;
END $$;
