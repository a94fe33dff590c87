-- The evaluation of a checkout's commission. The computation (kq_hv_qmx7_computecommission),
-- the trial run of a formula and the trace of a row evaluate with these functions and with
-- nothing else, so that the three agree to the cent. The functions only read: the ones that
-- return SQL build a piece of the caller's statement, which evaluates set-based over
-- whichever checkouts the caller names (a range of business days, one checkout), and every
-- formula in it went through kq_fn_qmx7_translateformula.
--
--   products of a set        kq_fn_qmx7_deductionproducts
--   lines a set deducts      kq_fn_qmx7_deductedlinesfrom
--   deduction of a line      kq_fn_qmx7_linedeductionsql, per line kq_fn_qmx7_deductedlinessql
--   deduction of a checkout  kq_fn_qmx7_deductionsql (per set, under the name kq_deduction
--                            that the translated performance formulas read)
--   value of an item         kq_fn_qmx7_itemvaluesql
--   performance of a row     kq_fn_qmx7_performance (of the sum of its item values)
--   commission of a row      kq_fn_qmx7_commission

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

-- The lines of deduction set `setid` that `lines` selects, as the FROM and WHERE clauses of
-- a query on the line l: `lines` is a condition on l that says whose lines are read (for
-- instance 'l.openbarcheckoutid = $1'). The set's products are a constant list of ids in
-- the query, which the server looks lines up in by hash whatever its statistics.
CREATE FUNCTION kq_fn_qmx7_deductedlinesfrom(setid int, lines text) RETURNS text
  LANGUAGE sql STABLE
  RETURN format(' FROM kq_tbl_openbarcheckoutdetail l WHERE l.materialid = ANY (%L::int[]) AND (%s)',
                kq_fn_qmx7_deductionproducts(setid), lines);

-- The deduction of the line l under the line formula `formula` (a set's own, or one the set
-- had when a row was computed), as an SQL expression; null when the formula does not
-- translate.
CREATE FUNCTION kq_fn_qmx7_linedeductionsql(formula text) RETURNS text
  LANGUAGE sql STABLE
  RETURN (SELECT '(' || t.sqlexpr || ')::numeric' FROM kq_fn_qmx7_translateformula(formula, 'line') t);

-- The lines that deduction set `setid` deducts among those `lines` selects, each with its
-- deduction under `formula`, as a query with the columns (checkoutdetailid,
-- openbarcheckoutid, commisionsetid, money). Null when the formula does not translate.
CREATE FUNCTION kq_fn_qmx7_deductedlinessql(setid int, formula text, lines text) RETURNS text
  LANGUAGE sql STABLE
  RETURN 'SELECT l.checkoutdetailid, l.openbarcheckoutid, ' || setid || ' AS commisionsetid, '
         || kq_fn_qmx7_linedeductionsql(formula) || ' AS money' || kq_fn_qmx7_deductedlinesfrom(setid, lines);

-- The deduction of set `setid` per checkout under `formula`, the sum of the deductions of its
-- lines among those `lines` selects, as a query with the columns (openbarcheckoutid,
-- commisionsetid, money): what the translated performance formulas read as kq_deduction. A
-- checkout without deducted lines has no row (it deducts 0). Null when the formula does not
-- translate.
CREATE FUNCTION kq_fn_qmx7_deductionsql(setid int, formula text, lines text) RETURNS text
  LANGUAGE sql STABLE
  RETURN 'SELECT l.openbarcheckoutid, ' || setid || ' AS commisionsetid, sum('
         || kq_fn_qmx7_linedeductionsql(formula) || ') AS money' || kq_fn_qmx7_deductedlinesfrom(setid, lines)
         || ' GROUP BY l.openbarcheckoutid';

-- The deduction per checkout of every set of `sets` under its stored formula, one query (the
-- union of the sets' queries), with no rows when there is no set.
CREATE FUNCTION kq_fn_qmx7_deductionssql(sets int[], lines text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(string_agg(kq_fn_qmx7_deductionsql(s.commisionsetid, s.formula, lines), ' UNION ALL '
                             ORDER BY s.commisionsetid),
                  'SELECT NULL::bigint AS openbarcheckoutid, NULL::int AS commisionsetid,'
                  ' NULL::numeric AS money WHERE false')
    FROM kq_tbl_winecommisionset s
   WHERE s.commisionsetid = ANY (sets)
$$;

-- The value of a performance item with the executable formula `formula` for the checkout c,
-- as an SQL expression that reads the checkout's deductions from kq_deduction: rounded to
-- four places as the item values are kept; null where a divisor was 0, and for a formula
-- that does not translate (it contributes nothing).
CREATE FUNCTION kq_fn_qmx7_itemvaluesql(formula text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce('round((' || t.sqlexpr || ')::numeric, 4)', 'NULL::numeric')
    FROM kq_fn_qmx7_translateformula(formula, 'checkout') t
$$;

-- The performance of a row from the sum of its item values (each as kept, a null counting
-- 0): that sum in cents.
CREATE FUNCTION kq_fn_qmx7_performance(itemvaluesum numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN round(itemvaluesum, 2);

-- Commission of a performance at a rate in percent: rounded to cents, never below 0,
-- and 0 without a rate.
CREATE FUNCTION kq_fn_qmx7_commission(performance numeric, rate numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN rate IS NULL THEN 0::numeric ELSE greatest(0, round(performance * rate / 100, 2)) END;

-- The deduction sets that the stored performance formulas use.
CREATE FUNCTION kq_fn_qmx7_useddeductionsets() RETURNS int[]
LANGUAGE sql STABLE AS $$
  SELECT coalesce(array_agg(DISTINCT u.setid ORDER BY u.setid), '{}')
    FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i
   CROSS JOIN kq_fn_qmx7_translateformula(i.formula, 'checkout') t
   CROSS JOIN unnest(t.deductionsets) AS u(setid)
$$;

-- The formula texts a row keeps of the settings it is computed with: every performance
-- item's "name=formula", and the formula of every deduction set those formulas use
-- (`sets`, kq_fn_qmx7_useddeductionsets(): "WineCommision_<set id>=formula"), each list
-- joined by "; " in id order. The caller passes the sets it has found already: each finding
-- translates every performance formula again.
CREATE FUNCTION kq_fn_qmx7_formulatexts(sets int[], OUT performanceformula text, OUT deductformula text)
LANGUAGE sql STABLE AS $$
  SELECT (SELECT coalesce(string_agg(i.udfitemname || '=' || i.formula, '; ' ORDER BY i.udfitemid), '')
            FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i),
         (SELECT coalesce(string_agg('WineCommision_' || s.commisionsetid || '=' || s.formula, '; '
                                     ORDER BY s.commisionsetid), '')
            FROM kq_tbl_winecommisionset s
           WHERE s.commisionsetid = ANY (sets))
$$;
