-- Trial run of a performance formula before it is saved: what one performance item
-- is worth per sales manager over the checkouts of a range of business days, under
-- its stored formula and under an edited executable formula, side by side, with the
-- commission each would give at the manager's rate. Nothing is stored.
--
-- The formulas are evaluated the way kq_hv_qmx7_computecommission evaluates them:
-- translated by kq_fn_qmx7_translateformula (scope 'checkout', so the edited formula
-- is checked by the same grammar as a saved one and nothing of its text reaches SQL
-- otherwise), each checkout's value rounded as the item values are stored, a null
-- value (a divisor of 0) counted as 0, and the commodity deduction items computed from
-- the deduction sets' own formulas and entries, refused as the computation refuses
-- them (kq_fn_qmx7_deductionsetserror). A value that the computation could not keep (an
-- item value of 10^10 or more once rounded to four places) is refused as the computation
-- refuses it, naming the checkout and the formula, instead of summed into the result.

-- The products a deduction set deducts: its product entries and every product of its
-- category entries and of every category below them.
CREATE FUNCTION kq_fn_qmx7_deductionproducts(setid int) RETURNS int[]
LANGUAGE sql STABLE AS $$
  SELECT coalesce(array_agg(DISTINCT p.materialid), '{}')
    FROM (SELECT m.materialid
            FROM kq_tbl_winecommisionsetdetail e
            CROSS JOIN LATERAL kq_fn_getmaterialsortsubtree(e.materialsortid) t
            JOIN kq_tbl_material m ON m.materialsortid = t.materialsortid
           WHERE e.commisionsetid = setid AND e.winetype = 1
          UNION ALL
          SELECT e.materialid FROM kq_tbl_winecommisionsetdetail e
           WHERE e.commisionsetid = setid AND e.winetype = 0) p
$$;

-- The deduction money per checkout of the deduction sets `sets`, as a query for the WITH
-- list of the evaluation: the translated checkout formulas read it under the name
-- kq_deduction (openbarcheckoutid, commisionsetid, money). Not materialized, so that each
-- checkout's lookup reads only that checkout's lines; the set's products are a constant
-- list of ids in the query, which the server looks lines up in by hash whatever its
-- statistics. The sets have passed kq_fn_qmx7_deductionsetserror.
CREATE FUNCTION kq_fn_qmx7_trialdeductionsql(sets int[]) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(
           string_agg(format('SELECT l.openbarcheckoutid, %s AS commisionsetid, sum(%s) AS money'
                             ' FROM kq_tbl_openbarcheckoutdetail l'
                             ' WHERE l.materialid = ANY (%L::int[])'
                             ' GROUP BY l.openbarcheckoutid', s.commisionsetid, t.sqlexpr,
                             kq_fn_qmx7_deductionproducts(s.commisionsetid)),
                      ' UNION ALL ' ORDER BY s.commisionsetid),
           'SELECT NULL::bigint AS openbarcheckoutid, NULL::int AS commisionsetid,'
           ' NULL::numeric AS money WHERE false')
    FROM kq_tbl_winecommisionset s, kq_fn_qmx7_translateformula(s.formula, 'line') t
   WHERE s.commisionsetid = ANY (sets)
$$;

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
    EXECUTE format($q$
      WITH kq_deduction AS NOT MATERIALIZED (%s),
      checkoutvalues AS MATERIALIZED (
        SELECT c.openbarcheckoutid, c.sellmanagerid,
               round(coalesce(%s, 0), 4) AS storedvalue,
               round(coalesce(%s, 0), 4) AS editedvalue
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
      kq_fn_qmx7_trialdeductionsql(v_sets), coalesce(v_storedtrans.sqlexpr, '0'), v_edited.sqlexpr)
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
