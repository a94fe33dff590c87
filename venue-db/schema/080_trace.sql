-- The trace of one checkout's commission: what its row was computed from, laid out so
-- that an accountant can follow it from the goods to the real commission, and where it
-- no longer agrees with the settings of today, what changed. Nothing is stored.
--
-- The figures are evaluated by the computation's own functions (schema/045_evaluation.sql):
-- the deduction of each line and of the checkout per set (kq_fn_qmx7_deductedlinessql,
-- kq_fn_qmx7_deductionsql, over the products of kq_fn_qmx7_deductionproducts), each item's
-- value (kq_fn_qmx7_itemvaluesql, reading the deductions through kq_deduction), the
-- performance (kq_fn_qmx7_performance) and the commission (kq_fn_qmx7_commission). A row
-- is shown with the figures it was computed (and paid) with first: its kept figures and
-- item values, its lines under the deduction formulas it was computed with, its formulas
-- in their display text; today's figures beside them where they differ.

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

-- The display text of an executable formula, for a formula a row was computed with whose
-- display text was not kept: each field named as a display formula names it, by the name
-- of its calculation item ("[DrinkMoney]-[WineCommision_1]" reads "[酒水金额]-[商品扣减项]",
-- a deduction item by its set's name); a field no item has any more keeps its own name.
-- Scope as in kq_fn_qmx7_translateformula.
CREATE FUNCTION kq_fn_qmx7_displayformula(formula text, scope text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(string_agg(CASE WHEN p.field IS NULL THEN p.piece
                                  ELSE '[' || coalesce(n.itemname, p.field) || ']' END,
                             '' ORDER BY p.position), '')
    FROM regexp_matches(coalesce(formula, ''), '\[[^][]*\]|[^[]+|\[', 'g') WITH ORDINALITY AS m(match, position)
   CROSS JOIN LATERAL (SELECT m.match[1] AS piece, m.position,
                              CASE WHEN m.match[1] ~ '^\[.*\]$'
                                   THEN substr(m.match[1], 2, length(m.match[1]) - 2) END AS field) p
    LEFT JOIN LATERAL (
      SELECT x.itemname
        FROM (SELECT b.itemname, b.itemfield::text AS itemfield
                FROM kq_tbl_qmx7_commissionbaseitem b WHERE scope = 'checkout'
              UNION ALL
              SELECT s.commisionsetname, 'WineCommision_' || s.commisionsetid
                FROM kq_tbl_winecommisionset s WHERE scope = 'checkout'
              UNION ALL
              SELECT b.itemname, b.itemfield::text
                FROM kq_tbl_winecommisionbaseitem b WHERE scope = 'line') x
       WHERE lower(x.itemfield) = lower(p.field)
       LIMIT 1) n ON true
$$;

-- How a formula is shown: the stored one by the display text the user composed with it
-- (`storedcformula`, while `formula` is `storedformula`), any other by
-- kq_fn_qmx7_displayformula; empty for none.
CREATE FUNCTION kq_fn_qmx7_shownformula(formula text, scope text, storedformula text, storedcformula text)
RETURNS text
  LANGUAGE sql STABLE
  RETURN CASE WHEN formula IS NULL THEN ''
              WHEN formula = storedformula THEN storedcformula
              ELSE kq_fn_qmx7_displayformula(formula, scope) END;

-- The formula a row was computed with for one entry of its formula list ("name=formula;
-- name=formula", as the computation writes it), or null when the list has none of it.
CREATE FUNCTION kq_fn_qmx7_formulaincomputed(formulas text, name text) RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN (SELECT substr(p, length(name) + 2)
            FROM unnest(string_to_array(formulas, '; ')) AS p
           WHERE left(p, length(name) + 1) = name || '='
           LIMIT 1);

-- What changed in the deduction formulas since a row was computed with the list
-- `computed` (its DeductFormula): each set whose formula then and now differ, by name,
-- with both formulas in display text ("“商品扣减项”计算时为“[成本金额]+[金额]*0.05”，现为
-- “[成本金额]+[金额]*0.1”"); a set used then that is gone, as such.
CREATE FUNCTION kq_fn_qmx7_deductionformulachanges(computed text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(string_agg(format('“%s”计算时为“%s”，现为“%s”', left(x.commisionsetname, 50),
                                    coalesce(nullif(kq_fn_qmx7_shownformula(x.thenformula, 'line', x.formula,
                                                                            x.cformula), ''), '（未使用）'),
                                    CASE WHEN x.used THEN x.cformula ELSE '（未使用）' END),
                             '；' ORDER BY x.commisionsetid),
                  '计算时使用的扣减项已删除')
    FROM (SELECT s.commisionsetid, s.commisionsetname, s.formula, s.cformula,
                 kq_fn_qmx7_formulaincomputed(computed, 'WineCommision_' || s.commisionsetid) AS thenformula,
                 s.commisionsetid = ANY (u.sets) AS used
            FROM kq_tbl_winecommisionset s
           CROSS JOIN (SELECT kq_fn_qmx7_useddeductionsets() AS sets) u) x
   WHERE x.thenformula IS DISTINCT FROM CASE WHEN x.used THEN x.formula END
$$;

-- What changed in the performance formulas since a row was computed with the list
-- `computed` (its PerformanceFormula): each item of today whose formula then and now
-- differ, by name, with both formulas in display text; an item of then that is gone or
-- renamed, as such.
CREATE FUNCTION kq_fn_qmx7_itemformulachanges(computed text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(string_agg(format('“%s”计算时为“%s”，现为“%s”', left(x.udfitemname, 50),
                                    coalesce(nullif(kq_fn_qmx7_shownformula(x.thenformula, 'checkout', x.formula,
                                                                            x.cformula), ''), '（无此项目）'),
                                    x.cformula),
                             '；' ORDER BY x.udfitemid),
                  '计算时的业绩项目已删除或改名')
    FROM (SELECT i.udfitemid, i.udfitemname, i.formula, i.cformula,
                 kq_fn_qmx7_formulaincomputed(computed, i.udfitemname) AS thenformula
            FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i) x
   WHERE x.thenformula IS DISTINCT FROM x.formula
$$;

-- The evaluation of checkout `checkout` for its trace, as the WITH list of the trace's
-- queries (which name the checkout $1), each piece built by the computation's functions.
-- Under today's settings:
--   kq_deduction (openbarcheckoutid, commisionsetid, money): the checkout's deduction per
--     set that the performance formulas use, under the name the translated formulas read;
--   itemvalues (udfitemid, itemvalue): each performance item's value;
-- under the deduction formulas the row was computed with (its DeductFormula):
--   computeddeduction (openbarcheckoutid, commisionsetid, money): the deduction per set;
-- and beside each other:
--   linededuction (checkoutdetailid, commisionsetid, computedmoney, currentmoney): each
--     line of a deducted product, per set used then or today, under either;
--   calcitems (itemorder, itemname, itemfield, itemvalue): each calculation item of the
--     performance formulas, read today as a formula reads it.
-- A formula that does not translate contributes nothing; the settings error names it.
CREATE FUNCTION kq_fn_qmx7_traceevaluationsql(checkout bigint) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  c_lines constant text := 'l.openbarcheckoutid = $1';
  v_used int[] := kq_fn_qmx7_useddeductionsets();
  v_computed text := (SELECT d.deductformula FROM kq_tbl_sellmanagercommissiondetail d
                       WHERE d.openbarcheckoutid = checkout);
  v_current text[] := '{}';
  v_then text[] := '{}';
  v_lines text[] := '{}';
  v_items text;
  v_calc text;
  v_set record;
BEGIN
  FOR v_set IN
    SELECT s.commisionsetid,
           CASE WHEN s.commisionsetid = ANY (v_used) THEN s.formula END AS currentformula,
           kq_fn_qmx7_formulaincomputed(v_computed, 'WineCommision_' || s.commisionsetid) AS thenformula
      FROM kq_tbl_winecommisionset s
     ORDER BY s.commisionsetid
  LOOP
    -- A formula that does not translate (or none) adds a null, which the lists leave out.
    v_current := v_current || kq_fn_qmx7_deductionsql(v_set.commisionsetid, v_set.currentformula, c_lines);
    v_then := v_then || kq_fn_qmx7_deductionsql(v_set.commisionsetid, v_set.thenformula, c_lines);
    v_lines := v_lines
      || ('SELECT x.checkoutdetailid, x.commisionsetid, x.money AS computedmoney, NULL::numeric AS currentmoney'
          || ' FROM (' || kq_fn_qmx7_deductedlinessql(v_set.commisionsetid, v_set.thenformula, c_lines) || ') x')
      || ('SELECT x.checkoutdetailid, x.commisionsetid, NULL::numeric AS computedmoney, x.money AS currentmoney'
          || ' FROM (' || kq_fn_qmx7_deductedlinessql(v_set.commisionsetid, v_set.currentformula, c_lines) || ') x');
  END LOOP;
  SELECT string_agg(format('(%s, %s)', i.udfitemid, kq_fn_qmx7_itemvaluesql(i.formula)), ', '
                    ORDER BY i.udfitemid)
    INTO v_items
    FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i;
  SELECT string_agg(format(
           'SELECT %s AS itemorder, %L::text AS itemname, %L::text AS itemfield, (%s)::numeric AS itemvalue'
           ' FROM kq_tbl_openbarcheckout c WHERE c.openbarcheckoutid = $1',
           b.itemorder, b.itemname, b.itemfield, kq_fn_qmx7_fieldsql(b.itemfield, 'checkout')),
           ' UNION ALL ' ORDER BY b.itemorder)
    INTO v_calc
    FROM kq_fn_qmx7_getopencheckoutcommisionbaseitem() WITH ORDINALITY AS b(itemname, itemfield, itemsign, itemorder)
   WHERE kq_fn_qmx7_fieldsql(b.itemfield, 'checkout') IS NOT NULL;
  RETURN format(
    'WITH kq_deduction AS MATERIALIZED (%1$s),'
    ' computeddeduction AS MATERIALIZED (%2$s),'
    ' linededuction AS MATERIALIZED (SELECT x.checkoutdetailid, x.commisionsetid,'
    '   sum(x.computedmoney) AS computedmoney, sum(x.currentmoney) AS currentmoney FROM (%3$s) x'
    '   GROUP BY x.checkoutdetailid, x.commisionsetid),'
    ' itemvalues AS MATERIALIZED (%4$s),'
    ' calcitems AS MATERIALIZED (%5$s) ',
    coalesce(nullif(array_to_string(v_current, ' UNION ALL '), ''), kq_fn_qmx7_deductionssql('{}', 'false')),
    coalesce(nullif(array_to_string(v_then, ' UNION ALL '), ''), kq_fn_qmx7_deductionssql('{}', 'false')),
    coalesce(nullif(array_to_string(v_lines, ' UNION ALL '), ''),
             'SELECT NULL::bigint AS checkoutdetailid, NULL::int AS commisionsetid,'
             ' NULL::numeric AS computedmoney, NULL::numeric AS currentmoney WHERE false'),
    coalesce('SELECT v.udfitemid, v.itemvalue FROM kq_tbl_openbarcheckout c CROSS JOIN LATERAL (VALUES '
             || v_items || ') v(udfitemid, itemvalue) WHERE c.openbarcheckoutid = $1',
             'SELECT NULL::int AS udfitemid, NULL::numeric AS itemvalue WHERE false'),
    coalesce(v_calc, 'SELECT NULL::bigint AS itemorder, NULL::text AS itemname, NULL::text AS itemfield,'
                     ' NULL::numeric AS itemvalue WHERE false'));
END $$;

-- The queries of the trace's result sets that read its evaluation: each follows the WITH
-- list of kq_fn_qmx7_traceevaluationsql and takes $1 the checkout, $2 whether it is traced
-- at all (else no rows) and, where it names changes, $3 the settings error of today (none
-- named while today's settings cannot be evaluated).

-- The checkout and its row beside today's evaluation (result1).
CREATE FUNCTION kq_fn_qmx7_tracerowquery() RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN $q$,
    traced AS (
      SELECT c.*, d.winecommisionmoney AS storeddeduction, d.performancemoney, d.commissionrate,
             d.commissionmoney, d.realcommissionmoney, d.realcommissioncorrected, d.correctioncount,
             d.performanceformula, d.deductformula, d.settingsversion, d.computedat, d.checkstatus,
             r.commissionrate AS currentrate,
             (SELECT round(coalesce(sum(x.money), 0), 4) FROM kq_deduction x) AS recomputeddeduction,
             kq_fn_qmx7_performance((SELECT coalesce(sum(v.itemvalue), 0) FROM itemvalues v)) AS recomputedperformance,
             f.deductformula AS currentdeductformula, f.performanceformula AS currentperformanceformula,
             EXISTS (SELECT 1 FROM kq_tbl_qmx7_commissionchangedafterapproval a
                      WHERE a.openbarcheckoutid = d.openbarcheckoutid) AS changedafterapproval,
             d.settingsversion < (SELECT settingsversion FROM kq_tbl_qmx7_commissionstate) AS settingschanged
        FROM kq_tbl_openbarcheckout c
        JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = c.openbarcheckoutid
        LEFT JOIN kq_tbl_qmx7_staffcommissionrate r ON r.staffid = c.sellmanagerid
       CROSS JOIN kq_fn_qmx7_formulatexts(kq_fn_qmx7_useddeductionsets()) f
       WHERE c.openbarcheckoutid = $1 AND $2
    )
    SELECT t.openbarcheckoutid, t.openbarcheckoutvoucher, t.roomname, t.businessdate, t.checkouttime,
           dp.deptname, t.sellmanagerid AS staffid, s.staffname, t.guestcount,
           t.consumemoney, t.receivedmoney,
           round(coalesce(t.storeddeduction, 0), 2) AS winecommisionmoney,
           t.performancemoney, t.commissionrate, t.commissionmoney, t.realcommissionmoney,
           t.realcommissioncorrected::int AS realcommissioncorrected, t.correctioncount,
           t.checkstatus,
           CASE WHEN t.checkstatus = 0 THEN '未审核' WHEN t.changedafterapproval THEN '审核后已变更'
                ELSE '已审核' END AS checkstatusname,
           t.computedat,
           round(t.recomputeddeduction, 2) AS recomputeddeduction,
           t.recomputedperformance, t.currentrate,
           kq_fn_qmx7_commission(t.recomputedperformance, t.currentrate) AS recomputedcommission,
           CASE WHEN $3 <> '' THEN ''
                WHEN t.recomputeddeduction = coalesce(t.storeddeduction, 0) THEN ''
                WHEN t.deductformula <> t.currentdeductformula
                  THEN '扣减公式已修改：' || kq_fn_qmx7_deductionformulachanges(t.deductformula)
                WHEN t.settingsversion = 0 OR t.changedafterapproval THEN '计算后开台单的商品已变更'
                ELSE '计算后商品扣减项的商品或类别已变更' END AS deductionchange,
           CASE WHEN $3 <> '' THEN ''
                WHEN t.recomputedperformance = t.performancemoney THEN ''
                WHEN t.performanceformula <> t.currentperformanceformula
                  THEN '业绩公式已修改：' || kq_fn_qmx7_itemformulachanges(t.performanceformula)
                WHEN t.recomputeddeduction <> coalesce(t.storeddeduction, 0) THEN '商品扣减已变更，业绩随之变化'
                WHEN t.settingsversion = 0 OR t.changedafterapproval THEN '计算后开台单已变更'
                ELSE '计算后提成设置已变更' END AS performancechange,
           CASE WHEN t.currentrate IS NOT DISTINCT FROM t.commissionrate THEN ''
                ELSE format('提成比例已由%s改为%s', coalesce(t.commissionrate::text, '未设置'),
                            coalesce(t.currentrate::text, '未设置')) END AS ratechange,
           $3 AS settingserror,
           t.settingschanged::int AS settingschanged
      FROM traced t
      JOIN kq_tbl_staff s ON s.staffid = t.sellmanagerid
      JOIN kq_tbl_dept dp ON dp.deptid = s.deptid
  $q$;

-- The goods lines (result2), each deducted one with the entry that deducted it, its
-- deduction under the formula the row was computed with and today's where it differs.
CREATE FUNCTION kq_fn_qmx7_tracelinesquery() RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN $q$
    SELECT l.checkoutdetailid, m.materialname, ms.materialsortname, l.quantity, l.price, l.money,
           l.costmoney, l.giftflag, (x.checkoutdetailid IS NOT NULL)::int AS deducted,
           CASE WHEN x.checkoutdetailid IS NOT NULL THEN '扣减' ELSE '' END AS deductedmark,
           coalesce(ws.commisionsetname, '') AS commisionsetname,
           coalesce(e.entrykind, '') AS entrykind, coalesce(e.entryname, '') AS entryname,
           CASE WHEN x.checkoutdetailid IS NOT NULL THEN round(coalesce(x.computedmoney, 0), 4) END AS deductionmoney,
           CASE WHEN round(coalesce(x.currentmoney, 0), 4) <> round(coalesce(x.computedmoney, 0), 4)
                THEN round(coalesce(x.currentmoney, 0), 4) END AS currentdeductionmoney
      FROM kq_tbl_openbarcheckoutdetail l
      JOIN kq_tbl_material m ON m.materialid = l.materialid
      JOIN kq_tbl_materialsort ms ON ms.materialsortid = m.materialsortid
      LEFT JOIN linededuction x ON x.checkoutdetailid = l.checkoutdetailid
      LEFT JOIN kq_tbl_winecommisionset ws ON ws.commisionsetid = x.commisionsetid
      LEFT JOIN LATERAL kq_fn_qmx7_deductingentry(x.commisionsetid, l.materialid) e ON true
     WHERE l.openbarcheckoutid = $1 AND $2
     ORDER BY l.checkoutdetailid, x.commisionsetid
  $q$;

-- The calculation items (result3): each value as the row was computed with it (a deduction
-- item under the deduction formula of then) and today's where it differs.
CREATE FUNCTION kq_fn_qmx7_tracecalcitemsquery() RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN $q$
    SELECT k.itemname, k.itemfield, round(k.computedvalue, 4) AS itemvalue,
           CASE WHEN round(k.itemvalue, 4) IS DISTINCT FROM round(k.computedvalue, 4)
                THEN round(k.itemvalue, 4) END AS currentitemvalue
      FROM (SELECT k.itemorder, k.itemname, k.itemfield, k.itemvalue,
                   CASE WHEN kq_fn_qmx7_deductionsetof(k.itemfield) IS NULL THEN k.itemvalue
                        ELSE coalesce((SELECT sum(x.money) FROM computeddeduction x
                                        WHERE x.commisionsetid = kq_fn_qmx7_deductionsetof(k.itemfield)), 0)
                   END AS computedvalue
              FROM calcitems k) k
     WHERE $2
     ORDER BY k.itemorder
  $q$;

-- The performance items (result4): the formula the row was computed with and the value it
-- kept, today's formula and value where they differ, the value under today's formula
-- (RecomputedValue) and the change.
CREATE FUNCTION kq_fn_qmx7_traceitemsquery() RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN $q$,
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
    ), shown AS (
      SELECT i.*, kq_fn_qmx7_shownformula(i.computedformula, 'checkout', i.formula, i.cformula) AS computedcformula
        FROM items i
    )
    SELECT i.udfitemid, i.udfitemname, i.computedcformula AS cformula,
           CASE WHEN i.computedformula IS DISTINCT FROM i.formula THEN i.cformula ELSE '' END AS currentcformula,
           i.formula, k.itemvalue AS storedvalue, v.itemvalue AS recomputedvalue,
           CASE WHEN k.itemvalue IS DISTINCT FROM v.itemvalue THEN v.itemvalue END AS currentvalue,
           CASE WHEN $3 <> '' THEN ''
                WHEN k.udfitemid IS NULL THEN '计算后新增的业绩项目'
                WHEN i.formula = '' THEN '计算后已删除该业绩项目'
                WHEN i.computedformula IS DISTINCT FROM i.formula
                  THEN format('公式已修改：计算时为“%s”，现为“%s”', i.computedcformula, i.cformula)
                WHEN k.itemvalue IS DISTINCT FROM v.itemvalue THEN '计算项的值已变更'
                ELSE '' END AS itemchange
      FROM shown i
      LEFT JOIN kq_tbl_sellmanagercommissionitemvalue k ON k.openbarcheckoutid = $1 AND k.udfitemid = i.udfitemid
      LEFT JOIN itemvalues v ON v.udfitemid = i.udfitemid
     WHERE $2
     ORDER BY i.udfitemid
  $q$;

-- The trace of the commission row of checkout OpenBarCheckoutID, in six result sets:
--   result1 the checkout and its row: voucher, room, business day, checkout time,
--     department, sales manager, consumption and received amounts; the row's deduction,
--     performance, rate, commission, real commission, corrections and approval status;
--     the same figures evaluated under today's settings (RecomputedDeduction,
--     RecomputedPerformance, CurrentRate, RecomputedCommission) and, where they differ
--     from the row's, the change that explains it, formulas in their display text
--     (DeductionChange, PerformanceChange, RateChange; empty when they agree);
--     SettingsError when today's settings cannot be evaluated at all, SettingsChanged 1
--     when the settings changed after the row was computed;
--   result2 the goods lines: product, category, quantity, price, amount, cost, gift flag,
--     Deducted 1 (DeductedMark "扣减") with the set, the entry kind ("商品" or "类别") and
--     name that deducts it, the line's deduction under the deduction formula the row was
--     computed with (DeductionMoney) and today's where it differs (CurrentDeductionMoney);
--   result3 the calculation items of the performance formulas: the value the row was
--     computed with (ItemValue) and today's where it differs (CurrentItemValue);
--   result4 the performance items: the display formula the row was computed with
--     (CFormula) and today's where it differs (CurrentCFormula), today's executable one,
--     the value kept for the row (StoredValue), the value under today's formula
--     (RecomputedValue, and CurrentValue where it differs) and the change;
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
  v_with text;
  v_error text;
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
  v_error := coalesce((SELECT e.message FROM kq_fn_qmx7_commissionsettingserror() e), '');
  v_with := kq_fn_qmx7_traceevaluationsql(v_id);

  OPEN result1 FOR EXECUTE v_with || kq_fn_qmx7_tracerowquery() USING v_id, v_ok, v_error;
  OPEN result2 FOR EXECUTE v_with || kq_fn_qmx7_tracelinesquery() USING v_id, v_ok;
  OPEN result3 FOR EXECUTE v_with || kq_fn_qmx7_tracecalcitemsquery() USING v_id, v_ok;
  OPEN result4 FOR EXECUTE v_with || kq_fn_qmx7_traceitemsquery() USING v_id, v_ok, v_error;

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
