-- The trace of one checkout's commission: what its row was computed from, laid out so
-- that an accountant can follow it from the goods to the real commission, and where it
-- no longer agrees with the settings of today, what changed. Nothing is stored.
--
-- The figures are evaluated the way kq_hv_qmx7_computecommission evaluates them: the
-- formulas translated by kq_fn_qmx7_translateformula, the products of a deduction set
-- from kq_fn_qmx7_deductionproducts, a deduction item read by its performance formula
-- through kq_deduction, the performance the sum of the items' values in cents and the
-- commission kq_fn_qmx7_commission of it.

-- The entry of a deduction set that deducts a product: the product's own entry, else
-- the category entry nearest above the product's category. Null when the set does not
-- deduct the product.
CREATE FUNCTION kq_fn_qmx7_deductingentry(setid int, materialid int,
                                          OUT entrykind text, OUT entryname text)
LANGUAGE sql STABLE AS $$
  WITH RECURSIVE above AS (
    SELECT m.materialsortid, 0 AS depth FROM kq_tbl_material m WHERE m.materialid = $2
    UNION ALL
    SELECT s.fathermaterialsortid, a.depth + 1
      FROM above a JOIN kq_tbl_materialsort s ON s.materialsortid = a.materialsortid
     WHERE s.fathermaterialsortid <> 0 AND a.depth < 64
  )
  SELECT x.entrykind, x.entryname
    FROM (SELECT '商品'::text AS entrykind, m.materialname AS entryname, -1 AS depth
            FROM kq_tbl_winecommisionsetdetail e JOIN kq_tbl_material m ON m.materialid = e.materialid
           WHERE e.commisionsetid = $1 AND e.winetype = 0 AND e.materialid = $2
          UNION ALL
          SELECT '类别', s.materialsortname, a.depth
            FROM above a
            JOIN kq_tbl_winecommisionsetdetail e
              ON e.commisionsetid = $1 AND e.winetype = 1 AND e.materialsortid = a.materialsortid
            JOIN kq_tbl_materialsort s ON s.materialsortid = a.materialsortid) x
   ORDER BY x.depth
   LIMIT 1
$$;

-- The formula a row was computed with for one entry of its formula list ("name=formula;
-- name=formula", as the computation writes it), or null when the list has none of it.
CREATE FUNCTION kq_fn_qmx7_formulaincomputed(formulas text, name text) RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN (SELECT substr(p, length(name) + 2)
            FROM unnest(string_to_array(formulas, '; ')) AS p
           WHERE left(p, length(name) + 1) = name || '='
           LIMIT 1);

-- The evaluation of a checkout under today's settings, as the WITH list of the trace's
-- queries (the checkout's id is $1):
--   linededuction (checkoutdetailid, commisionsetid, money): each line of a deducted
--     product, per deduction set that the performance formulas use;
--   kq_deduction (openbarcheckoutid, commisionsetid, money): the checkout's deduction
--     per set, under the name the translated performance formulas read;
--   itemvalues (udfitemid, itemvalue): each performance item's value;
--   calcitems (itemorder, itemname, itemfield, itemvalue): each calculation item of the
--     performance formulas, read as a formula reads it.
-- A formula that does not translate contributes nothing; the settings error names it.
CREATE FUNCTION kq_fn_qmx7_traceevaluationsql() RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_lines text[] := '{}';
  v_items text[] := '{}';
  v_calc text[] := '{}';
  v_set record;
  v_item record;
BEGIN
  FOR v_set IN
    SELECT s.commisionsetid, t.sqlexpr
      FROM kq_tbl_winecommisionset s, kq_fn_qmx7_translateformula(s.formula, 'line') t
     WHERE t.sqlexpr IS NOT NULL
       AND s.commisionsetid IN (SELECT unnest(u.deductionsets)
                                  FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i,
                                       kq_fn_qmx7_translateformula(i.formula, 'checkout') u)
     ORDER BY s.commisionsetid
  LOOP
    v_lines := v_lines || format(
      'SELECT l.checkoutdetailid, %1$s AS commisionsetid, (%2$s)::numeric AS money'
      ' FROM kq_tbl_openbarcheckoutdetail l'
      ' WHERE l.openbarcheckoutid = $1'
      '   AND l.materialid = ANY ((SELECT kq_fn_qmx7_deductionproducts(%1$s))::int[])',
      v_set.commisionsetid, v_set.sqlexpr);
  END LOOP;
  FOR v_item IN
    SELECT i.udfitemid, t.sqlexpr
      FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i, kq_fn_qmx7_translateformula(i.formula, 'checkout') t
     WHERE t.sqlexpr IS NOT NULL
     ORDER BY i.udfitemid
  LOOP
    v_items := v_items || format(
      'SELECT %s AS udfitemid, (%s)::numeric AS itemvalue FROM kq_tbl_openbarcheckout c'
      ' WHERE c.openbarcheckoutid = $1', v_item.udfitemid, v_item.sqlexpr);
  END LOOP;
  SELECT array_agg(format(
           'SELECT %s AS itemorder, %L::text AS itemname, %L::text AS itemfield, (%s)::numeric AS itemvalue'
           ' FROM kq_tbl_openbarcheckout c WHERE c.openbarcheckoutid = $1',
           b.itemorder, b.itemname, b.itemfield, kq_fn_qmx7_fieldsql(b.itemfield, 'checkout'))
           ORDER BY b.itemorder)
    INTO v_calc
    FROM kq_fn_qmx7_getopencheckoutcommisionbaseitem() WITH ORDINALITY AS b(itemname, itemfield, itemsign, itemorder)
   WHERE kq_fn_qmx7_fieldsql(b.itemfield, 'checkout') IS NOT NULL;
  RETURN format(
    'WITH linededuction AS MATERIALIZED (%s),'
    ' kq_deduction AS MATERIALIZED (SELECT $1::bigint AS openbarcheckoutid, x.commisionsetid,'
    '   sum(x.money) AS money FROM linededuction x GROUP BY x.commisionsetid),'
    ' itemvalues AS MATERIALIZED (%s),'
    ' calcitems AS MATERIALIZED (%s) ',
    CASE WHEN cardinality(v_lines) = 0
         THEN 'SELECT NULL::bigint AS checkoutdetailid, NULL::int AS commisionsetid, NULL::numeric AS money WHERE false'
         ELSE array_to_string(v_lines, ' UNION ALL ') END,
    CASE WHEN cardinality(v_items) = 0
         THEN 'SELECT NULL::int AS udfitemid, NULL::numeric AS itemvalue WHERE false'
         ELSE array_to_string(v_items, ' UNION ALL ') END,
    CASE WHEN cardinality(v_calc) > 0 THEN array_to_string(v_calc, ' UNION ALL ')
         ELSE 'SELECT NULL::bigint AS itemorder, NULL::text AS itemname, NULL::text AS itemfield,'
              ' NULL::numeric AS itemvalue WHERE false' END);
END $$;

-- The trace of the commission row of checkout OpenBarCheckoutID, in six result sets:
--   result1 the checkout and its row: voucher, room, business day, checkout time,
--     department, sales manager, consumption and received amounts; the row's deduction,
--     performance, rate, commission, real commission, corrections and approval status;
--     the same figures evaluated under today's settings (RecomputedDeduction,
--     RecomputedPerformance, CurrentRate, RecomputedCommission) and, where they differ
--     from the row's, the change that explains it (DeductionChange, PerformanceChange,
--     RateChange; empty when they agree); SettingsError when today's settings cannot be
--     evaluated at all, SettingsChanged 1 when the settings changed after the row was
--     computed;
--   result2 the goods lines: product, category, quantity, price, amount, cost, gift flag,
--     Deducted 1 (DeductedMark "扣减") with the set, the entry kind ("商品" or "类别") and name that deducted
--     it and the line's deduction;
--   result3 the calculation items of the performance formulas and their values;
--   result4 the performance items: display and executable formula, the value kept for
--     the row, the value under today's formula, and the change where they differ;
--   result5 the corrections of the real commission in order, with old and new amount;
--   result6 the approval (who, when), the payout and the upload (attempts, last
--     attempt, reason).
-- The call cannot write: its first statement makes its transaction read only.
CREATE PROCEDURE kq_hv_qmx7_tracesellmanagercommission(
  openbarcheckoutid bigint DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL,
  INOUT result1 refcursor DEFAULT NULL,
  INOUT result2 refcursor DEFAULT NULL,
  INOUT result3 refcursor DEFAULT NULL,
  INOUT result4 refcursor DEFAULT NULL,
  INOUT result5 refcursor DEFAULT NULL,
  INOUT result6 refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  v_id bigint := $1;
  v_ok boolean := false;
  v_with text := kq_fn_qmx7_traceevaluationsql();
  v_settings record;
BEGIN
  PERFORM set_config('transaction_read_only', 'on', true);
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF v_id IS NULL OR NOT EXISTS (SELECT 1 FROM kq_tbl_openbarcheckout c WHERE c.openbarcheckoutid = v_id) THEN
    errorcode := 1;
    errormessage := format('开台单%s不存在，请重新查询后再追溯', coalesce(v_id::text, '(空)'));
  ELSIF NOT EXISTS (SELECT 1 FROM kq_tbl_sellmanagercommissiondetail d WHERE d.openbarcheckoutid = v_id) THEN
    errorcode := 2;
    errormessage := format('开台单%s的提成尚未计算，请先查询提成明细', v_id);
  ELSE
    v_ok := true;
  END IF;
  SELECT * INTO v_settings FROM kq_fn_qmx7_commissionsettingserror();

  OPEN result1 FOR EXECUTE v_with || $q$,
    traced AS (
      SELECT c.*, d.winecommisionmoney AS storeddeduction, d.performancemoney, d.commissionrate,
             d.commissionmoney, d.realcommissionmoney, d.realcommissioncorrected, d.correctioncount,
             d.performanceformula, d.deductformula, d.settingsversion, d.computedat, d.checkstatus,
             r.commissionrate AS currentrate,
             (SELECT coalesce(sum(x.money), 0) FROM kq_deduction x)::numeric(14,4) AS recomputeddeduction,
             round(coalesce((SELECT sum(round(v.itemvalue, 4)) FROM itemvalues v), 0), 2) AS recomputedperformance,
             (SELECT coalesce(string_agg('WineCommision_' || s.commisionsetid || '=' || s.formula, '; '
                                         ORDER BY s.commisionsetid), '')
                FROM kq_tbl_winecommisionset s
               WHERE d.performanceformula ~* ('\[WineCommision_' || s.commisionsetid || '\]')) AS currentdeductformula,
             (SELECT coalesce(string_agg(i.udfitemname || '=' || i.formula, '; ' ORDER BY i.udfitemid), '')
                FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i) AS currentperformanceformula,
             d.settingsversion = 0
               OR EXISTS (SELECT 1 FROM kq_tbl_qmx7_commissionchangedafterapproval a
                           WHERE a.openbarcheckoutid = d.openbarcheckoutid) AS checkoutchanged,
             d.settingsversion < (SELECT settingsversion FROM kq_tbl_qmx7_commissionstate) AS settingschanged
        FROM kq_tbl_openbarcheckout c
        JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = c.openbarcheckoutid
        LEFT JOIN kq_tbl_qmx7_staffcommissionrate r ON r.staffid = c.sellmanagerid
       WHERE c.openbarcheckoutid = $1 AND $2
    )
    SELECT t.openbarcheckoutid, t.openbarcheckoutvoucher, t.roomname, t.businessdate, t.checkouttime,
           dp.deptname, t.sellmanagerid AS staffid, s.staffname, t.guestcount,
           t.consumemoney, t.receivedmoney,
           round(coalesce(t.storeddeduction, 0), 2) AS winecommisionmoney,
           t.performancemoney, t.commissionrate, t.commissionmoney, t.realcommissionmoney,
           t.realcommissioncorrected::int AS realcommissioncorrected, t.correctioncount,
           t.checkstatus,
           CASE WHEN t.checkstatus = 0 THEN '未审核' ELSE '已审核' END AS checkstatusname,
           t.computedat,
           round(t.recomputeddeduction, 2) AS recomputeddeduction,
           t.recomputedperformance, t.currentrate,
           kq_fn_qmx7_commission(t.recomputedperformance, t.currentrate) AS recomputedcommission,
           CASE WHEN $3 <> '' THEN ''
                WHEN t.recomputeddeduction = coalesce(t.storeddeduction, 0) THEN ''
                WHEN t.deductformula <> t.currentdeductformula
                  THEN format('扣减公式已修改：计算时为“%s”，现为“%s”', t.deductformula, t.currentdeductformula)
                WHEN t.checkoutchanged THEN '计算后开台单的商品已变更'
                ELSE '计算后商品扣减项的商品或类别已变更' END AS deductionchange,
           CASE WHEN $3 <> '' THEN ''
                WHEN t.recomputedperformance = t.performancemoney THEN ''
                WHEN t.performanceformula <> t.currentperformanceformula
                  THEN format('业绩公式已修改：计算时为“%s”，现为“%s”', t.performanceformula, t.currentperformanceformula)
                WHEN t.recomputeddeduction <> coalesce(t.storeddeduction, 0) THEN '商品扣减已变更，业绩随之变化'
                WHEN t.checkoutchanged THEN '计算后开台单已变更'
                ELSE '计算后提成设置已变更' END AS performancechange,
           CASE WHEN t.currentrate IS NOT DISTINCT FROM t.commissionrate THEN ''
                ELSE format('提成比例已由%s改为%s', coalesce(t.commissionrate::text, '未设置'),
                            coalesce(t.currentrate::text, '未设置')) END AS ratechange,
           $3 AS settingserror,
           t.settingschanged::int AS settingschanged
      FROM traced t
      JOIN kq_tbl_staff s ON s.staffid = t.sellmanagerid
      JOIN kq_tbl_dept dp ON dp.deptid = s.deptid
  $q$ USING v_id, v_ok, coalesce(v_settings.message, '');

  OPEN result2 FOR EXECUTE v_with || $q$
    SELECT l.checkoutdetailid, m.materialname, ms.materialsortname, l.quantity, l.price, l.money,
           l.costmoney, l.giftflag, (x.checkoutdetailid IS NOT NULL)::int AS deducted,
           CASE WHEN x.checkoutdetailid IS NOT NULL THEN '扣减' ELSE '' END AS deductedmark,
           coalesce(ws.commisionsetname, '') AS commisionsetname,
           coalesce(e.entrykind, '') AS entrykind, coalesce(e.entryname, '') AS entryname,
           round(x.money, 4) AS deductionmoney
      FROM kq_tbl_openbarcheckoutdetail l
      JOIN kq_tbl_material m ON m.materialid = l.materialid
      JOIN kq_tbl_materialsort ms ON ms.materialsortid = m.materialsortid
      LEFT JOIN linededuction x ON x.checkoutdetailid = l.checkoutdetailid
      LEFT JOIN kq_tbl_winecommisionset ws ON ws.commisionsetid = x.commisionsetid
      LEFT JOIN LATERAL kq_fn_qmx7_deductingentry(x.commisionsetid, l.materialid) e ON true
     WHERE l.openbarcheckoutid = $1 AND $2
     ORDER BY l.checkoutdetailid, x.commisionsetid
  $q$ USING v_id, v_ok;

  OPEN result3 FOR EXECUTE v_with || $q$
    SELECT k.itemname, k.itemfield, round(k.itemvalue, 4) AS itemvalue
      FROM calcitems k WHERE $2 ORDER BY k.itemorder
  $q$ USING v_id, v_ok;

  OPEN result4 FOR EXECUTE v_with || $q$,
    computedrow AS (SELECT d.performanceformula FROM kq_tbl_sellmanagercommissiondetail d WHERE d.openbarcheckoutid = $1),
    items AS (
      SELECT i.udfitemid, i.udfitemname, i.cformula, i.formula,
             kq_fn_qmx7_formulaincomputed((SELECT performanceformula FROM computedrow), i.udfitemname) AS computedformula
        FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i
      UNION ALL
      SELECT k.udfitemid, format('已删除的业绩项目（编号%s）', k.udfitemid), '', '', NULL
        FROM kq_tbl_sellmanagercommissionitemvalue k
       WHERE k.openbarcheckoutid = $1
         AND NOT EXISTS (SELECT 1 FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i WHERE i.udfitemid = k.udfitemid)
    )
    SELECT i.udfitemid, i.udfitemname, i.cformula, i.formula, k.itemvalue AS storedvalue,
           v.itemvalue::numeric(14,4) AS recomputedvalue,
           CASE WHEN $3 <> '' THEN ''
                WHEN k.udfitemid IS NULL THEN '计算后新增的业绩项目'
                WHEN i.formula = '' THEN '计算后已删除该业绩项目'
                WHEN i.computedformula IS DISTINCT FROM i.formula
                  THEN format('公式已修改：计算时为“%s”', coalesce(i.computedformula, ''))
                WHEN k.itemvalue IS DISTINCT FROM v.itemvalue::numeric(14,4) THEN '计算项的值已变更'
                ELSE '' END AS itemchange
      FROM items i
      LEFT JOIN kq_tbl_sellmanagercommissionitemvalue k ON k.openbarcheckoutid = $1 AND k.udfitemid = i.udfitemid
      LEFT JOIN itemvalues v ON v.udfitemid = i.udfitemid
     WHERE $2
     ORDER BY i.udfitemid
  $q$ USING v_id, v_ok, coalesce(v_settings.message, '');

  OPEN result5 FOR
    SELECT l.ledgerid, l.changedat, l.machineip, l.staffid, coalesce(s.staffname, '') AS staffname,
           l.oldmoney, l.newmoney
      FROM kq_tbl_qmx7_realcommissionledger l
      LEFT JOIN kq_tbl_staff s ON s.staffid = l.staffid
     WHERE l.openbarcheckoutid = v_id AND v_ok
     ORDER BY l.ledgerid;

  OPEN result6 FOR
    SELECT CASE WHEN d.checkstatus = 0 THEN '未审核' WHEN a.openbarcheckoutid IS NOT NULL THEN '审核后已变更'
                ELSE '已审核' END AS checkstatusname,
           coalesce(k.staffname, '') AS checkstaffname, d.checktime,
           CASE p.paystatus WHEN 0 THEN '待打款' WHEN 1 THEN '已打款' ELSE '' END AS paystatusname,
           p.paymoney, p.paidat,
           CASE u.uploadstatus WHEN 0 THEN '待上传' WHEN 1 THEN '已上传' WHEN 2 THEN '上传失败' ELSE '' END
             AS uploadstatusname,
           coalesce(u.attemptcount, 0) AS attemptcount, u.lastattemptat AS lastattempttime,
           coalesce(u.failreason, '') AS failreason,
           a.lastchangedat AS changedaftercheckat, coalesce(a.changecount, 0) AS changesaftercheck
      FROM kq_tbl_sellmanagercommissiondetail d
      LEFT JOIN kq_tbl_staff k ON k.staffid = d.checkstaffid
      LEFT JOIN kq_tbl_qmx7_commissionpayout p ON p.openbarcheckoutid = d.openbarcheckoutid
      LEFT JOIN kq_tbl_qmx7_commissionupload u ON u.openbarcheckoutid = d.openbarcheckoutid
      LEFT JOIN kq_tbl_qmx7_commissionchangedafterapproval a ON a.openbarcheckoutid = d.openbarcheckoutid
     WHERE d.openbarcheckoutid = v_id AND v_ok;
END $$;
