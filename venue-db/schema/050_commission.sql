-- Commission: rates, computation, corrections, approval with payout and upload.

-- Any change of what commission is computed from, but a rate, makes the unapproved rows
-- of every business day stale; a report computes those of its own days again, and of
-- them only the items whose values the change may change.

-- A formula uses a deduction item (over-approximated: any mention of one).
CREATE FUNCTION kq_fn_qmx7_usesdeduction(formula text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN coalesce(formula, '') ~* 'WineCommision';

-- The channel on which a new settings version is announced when its change commits:
-- commission-computer listens on it and computes the recent days at once, in the
-- background, so that the next report finds them up to date.
CREATE FUNCTION kq_fn_qmx7_settingschannel() RETURNS text
  LANGUAGE sql IMMUTABLE RETURN 'kq_commission_settings';

-- A new settings version, taken as their changed version by the performance items
-- `items`, and by the deduction sums when `deductions`, and announced (delivered when the
-- change commits, once per transaction). Called by the triggers below.
CREATE FUNCTION kq_fn_qmx7_newsettingsversion(items int[], deductions boolean) RETURNS void
LANGUAGE plpgsql SET search_path = dbo, pg_temp AS $$
DECLARE
  v_version bigint;
BEGIN
  PERFORM pg_notify(kq_fn_qmx7_settingschannel(), '');
  UPDATE kq_tbl_qmx7_commissionstate
     SET settingsversion = settingsversion + 1,
         deductionversion = CASE WHEN deductions THEN settingsversion + 1 ELSE deductionversion END
  RETURNING settingsversion INTO v_version;
  INSERT INTO kq_tbl_qmx7_commissionitemstate AS s (udfitemid, changedversion)
  SELECT DISTINCT u.udfitemid, v_version FROM unnest(items) AS u(udfitemid)
  ON CONFLICT (udfitemid) DO UPDATE SET changedversion = EXCLUDED.changedversion;
END $$;

-- A deduction set, its entries or the category tree changed: the deduction sums and
-- every item that uses a deduction item.
CREATE FUNCTION kq_tr_deductionschanged() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM kq_fn_qmx7_newsettingsversion(
    ARRAY(SELECT i.udfitemid FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i
           WHERE kq_fn_qmx7_usesdeduction(i.formula)), true);
  RETURN NULL;
END $$;

CREATE TRIGGER bumpversion AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON kq_tbl_winecommisionset
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_deductionschanged();
CREATE TRIGGER bumpversion AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON kq_tbl_winecommisionsetdetail
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_deductionschanged();
CREATE TRIGGER bumpversion AFTER UPDATE OF materialsortid ON kq_tbl_material
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_deductionschanged();
CREATE TRIGGER bumpversion AFTER UPDATE OF fathermaterialsortid ON kq_tbl_materialsort
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_deductionschanged();

-- Performance items: a new item, and an item whose formula changed (its id taken as a
-- new one), are changed items; a renamed one changes only the formula texts of the rows.
-- The deduction sums change when such an item, or a deleted one, uses a deduction item.
CREATE FUNCTION kq_tr_itemsinserted() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM kq_fn_qmx7_newsettingsversion(
    ARRAY(SELECT n.udfitemid FROM new_rows n),
    EXISTS (SELECT 1 FROM new_rows n WHERE kq_fn_qmx7_usesdeduction(n.formula)));
  RETURN NULL;
END $$;

CREATE FUNCTION kq_tr_itemsupdated() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM kq_fn_qmx7_newsettingsversion(
    ARRAY(SELECT n.udfitemid FROM new_rows n
           WHERE NOT EXISTS (SELECT 1 FROM old_rows o WHERE o.udfitemid = n.udfitemid AND o.formula = n.formula)),
    EXISTS (SELECT 1 FROM new_rows n
             WHERE kq_fn_qmx7_usesdeduction(n.formula)
               AND NOT EXISTS (SELECT 1 FROM old_rows o WHERE o.udfitemid = n.udfitemid AND o.formula = n.formula))
    OR EXISTS (SELECT 1 FROM old_rows o
                WHERE kq_fn_qmx7_usesdeduction(o.formula)
                  AND NOT EXISTS (SELECT 1 FROM new_rows n WHERE n.udfitemid = o.udfitemid AND n.formula = o.formula)));
  RETURN NULL;
END $$;

CREATE FUNCTION kq_tr_itemsdeleted() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM kq_fn_qmx7_newsettingsversion(
    '{}', EXISTS (SELECT 1 FROM old_rows o WHERE kq_fn_qmx7_usesdeduction(o.formula)));
  RETURN NULL;
END $$;

CREATE FUNCTION kq_tr_itemstruncated() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM kq_fn_qmx7_newsettingsversion('{}', true);
  RETURN NULL;
END $$;

CREATE TRIGGER bumpversion_insert AFTER INSERT ON kq_tbl_qmx7_openbarcommissionuserdefineitems
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_itemsinserted();
CREATE TRIGGER bumpversion_update AFTER UPDATE ON kq_tbl_qmx7_openbarcommissionuserdefineitems
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_itemsupdated();
CREATE TRIGGER bumpversion_delete AFTER DELETE ON kq_tbl_qmx7_openbarcommissionuserdefineitems
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_itemsdeleted();
CREATE TRIGGER bumpversion_truncate AFTER TRUNCATE ON kq_tbl_qmx7_openbarcommissionuserdefineitems
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_itemstruncated();

-- Item values that no item owns any more (its item deleted, emptied by a truncate, or
-- given another id) leave the unapproved rows, null `items` meaning every item's; each
-- such row is evaluated whole at its next computation, as its sum of item values no
-- longer holds. The approved rows keep what they were paid for.
CREATE FUNCTION kq_fn_qmx7_dropitemvalues(items int[]) RETURNS void
LANGUAGE plpgsql SET search_path = dbo, pg_temp AS $$
BEGIN
  IF cardinality(items) = 0 THEN
    RETURN;
  END IF;
  WITH dropped AS (
    DELETE FROM kq_tbl_sellmanagercommissionitemvalue v
     USING kq_tbl_sellmanagercommissiondetail d
     WHERE (items IS NULL OR v.udfitemid = ANY (items))
       AND d.openbarcheckoutid = v.openbarcheckoutid AND d.checkstatus = 0
    RETURNING v.openbarcheckoutid
  )
  UPDATE kq_tbl_sellmanagercommissiondetail d SET settingsversion = 0
   WHERE d.checkstatus = 0 AND d.openbarcheckoutid IN (SELECT o.openbarcheckoutid FROM dropped o);
END $$;

CREATE FUNCTION kq_tr_itemdeleted() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM kq_fn_qmx7_dropitemvalues(ARRAY(SELECT r.udfitemid FROM changed_rows r));
  RETURN NULL;
END $$;

CREATE FUNCTION kq_tr_itemrenumbered() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM kq_fn_qmx7_dropitemvalues(ARRAY(
    SELECT o.udfitemid FROM old_rows o
     WHERE NOT EXISTS (SELECT 1 FROM new_rows n WHERE n.udfitemid = o.udfitemid)));
  RETURN NULL;
END $$;

CREATE FUNCTION kq_tr_itemsemptied() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM kq_fn_qmx7_dropitemvalues(NULL);
  RETURN NULL;
END $$;

CREATE TRIGGER itemdeleted AFTER DELETE ON kq_tbl_qmx7_openbarcommissionuserdefineitems
  REFERENCING OLD TABLE AS changed_rows
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_itemdeleted();
CREATE TRIGGER itemrenumbered AFTER UPDATE ON kq_tbl_qmx7_openbarcommissionuserdefineitems
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_itemrenumbered();
CREATE TRIGGER itemsemptied AFTER TRUNCATE ON kq_tbl_qmx7_openbarcommissionuserdefineitems
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_itemsemptied();

-- A new or changed checkout, or a changed line, makes its own unapproved row stale and
-- counts a change of its business day; the row follows its checkout to another business
-- day or manager at once, so that no day keeps what moved away. An approved row keeps
-- what was paid; the change is recorded as one made after the approval.
-- The days' rows are written first, in date order: a computation holds the rows of the
-- days it computes until its transaction ends, and a change of those days waits there
-- before it touches a commission row, which the computation may be writing.
CREATE FUNCTION kq_fn_qmx7_checkoutschanged(checkouts bigint[], days date[]) RETURNS void
LANGUAGE plpgsql SET search_path = dbo, pg_temp AS $$
BEGIN
  INSERT INTO kq_tbl_qmx7_commissionday AS y (businessdate)
  SELECT DISTINCT u.businessdate FROM unnest(days) AS u(businessdate)
   WHERE u.businessdate IS NOT NULL
   ORDER BY u.businessdate
  ON CONFLICT (businessdate) DO UPDATE SET checkoutchanges = y.checkoutchanges + 1;
  UPDATE kq_tbl_sellmanagercommissiondetail d
     SET settingsversion = 0, businessdate = c.businessdate, sellmanagerid = c.sellmanagerid
    FROM kq_tbl_openbarcheckout c
   WHERE d.checkstatus = 0 AND d.openbarcheckoutid = c.openbarcheckoutid
     AND c.openbarcheckoutid IN (SELECT DISTINCT u.id FROM unnest(checkouts) AS u(id));
  INSERT INTO kq_tbl_qmx7_commissionchangedafterapproval AS a (openbarcheckoutid, moved)
  SELECT d.openbarcheckoutid, (c.businessdate, c.sellmanagerid) IS DISTINCT FROM (d.businessdate, d.sellmanagerid)
    FROM kq_tbl_sellmanagercommissiondetail d
    JOIN kq_tbl_openbarcheckout c ON c.openbarcheckoutid = d.openbarcheckoutid
   WHERE d.checkstatus = 1 AND d.openbarcheckoutid IN (SELECT DISTINCT u.id FROM unnest(checkouts) AS u(id))
  ON CONFLICT (openbarcheckoutid) DO UPDATE
     SET lastchangedat = clock_timestamp()::timestamp, changecount = a.changecount + 1,
         moved = EXCLUDED.moved;
END $$;

-- Checkouts added or changed: their days, and for a changed one also the day it leaves.
CREATE FUNCTION kq_tr_checkoutchanged() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  IF TG_OP = 'UPDATE' THEN
    PERFORM kq_fn_qmx7_checkoutschanged(
      ARRAY(SELECT r.openbarcheckoutid FROM changed_rows r),
      ARRAY(SELECT r.businessdate FROM changed_rows r UNION SELECT o.businessdate FROM old_rows o));
  ELSE
    PERFORM kq_fn_qmx7_checkoutschanged(
      ARRAY(SELECT r.openbarcheckoutid FROM changed_rows r),
      ARRAY(SELECT DISTINCT r.businessdate FROM changed_rows r));
  END IF;
  RETURN NULL;
END $$;

-- Lines added, changed or deleted: their checkouts, for a changed line also the one it
-- leaves.
CREATE FUNCTION kq_tr_linechanged() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
DECLARE
  v_checkouts bigint[];
BEGIN
  IF TG_OP = 'UPDATE' THEN
    v_checkouts := ARRAY(SELECT r.openbarcheckoutid FROM changed_rows r
                         UNION SELECT o.openbarcheckoutid FROM old_rows o);
  ELSE
    v_checkouts := ARRAY(SELECT DISTINCT r.openbarcheckoutid FROM changed_rows r);
  END IF;
  PERFORM kq_fn_qmx7_checkoutschanged(v_checkouts, ARRAY(
    SELECT DISTINCT c.businessdate FROM kq_tbl_openbarcheckout c
     WHERE c.openbarcheckoutid IN (SELECT u.id FROM unnest(v_checkouts) AS u(id))));
  RETURN NULL;
END $$;

-- A checkout deleted while its day is computed waits for the computation to end: a row
-- the computation writes for it would otherwise refer to a checkout gone meanwhile.
-- Before the row is deleted, before its commission row and lines go with it.
CREATE FUNCTION kq_tr_checkoutdeleted() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM 1 FROM kq_tbl_qmx7_commissionday y WHERE y.businessdate = OLD.businessdate
    FOR NO KEY UPDATE;
  RETURN OLD;
END $$;

CREATE TRIGGER stale AFTER UPDATE ON kq_tbl_openbarcheckout
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS changed_rows
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_checkoutchanged();
CREATE TRIGGER stale_new AFTER INSERT ON kq_tbl_openbarcheckout REFERENCING NEW TABLE AS changed_rows
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_checkoutchanged();
CREATE TRIGGER waitforcomputation BEFORE DELETE ON kq_tbl_openbarcheckout
  FOR EACH ROW EXECUTE FUNCTION kq_tr_checkoutdeleted();
CREATE TRIGGER stale_insert AFTER INSERT ON kq_tbl_openbarcheckoutdetail REFERENCING NEW TABLE AS changed_rows
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_linechanged();
CREATE TRIGGER stale_update AFTER UPDATE ON kq_tbl_openbarcheckoutdetail
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS changed_rows
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_linechanged();
CREATE TRIGGER stale_delete AFTER DELETE ON kq_tbl_openbarcheckoutdetail REFERENCING OLD TABLE AS changed_rows
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_linechanged();

-- The computation and a rate change exclude each other: a computation reads the rates
-- once they are applied, and a rate change waits until no computation is writing rows
-- computed with the rate before it. Reports with nothing to compute take neither lock.
CREATE FUNCTION kq_fn_qmx7_ratelockkey() RETURNS int
  LANGUAGE sql IMMUTABLE RETURN 2026001;
-- Business day locks of the computation: (this key, days since 2000-01-01).
CREATE FUNCTION kq_fn_qmx7_daylockkey() RETURNS int
  LANGUAGE sql IMMUTABLE RETURN 2026002;

-- A rate change recomputes the commission of the manager's unapproved rows at once
-- from their performance, changing only the rows whose rate it changes.
CREATE FUNCTION kq_tr_applyrates() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(kq_fn_qmx7_ratelockkey(), 0);
  UPDATE kq_tbl_sellmanagercommissiondetail d
     SET commissionrate = m.commissionrate,
         commissionmoney = kq_fn_qmx7_commission(d.performancemoney, m.commissionrate),
         realcommissionmoney = CASE WHEN d.realcommissioncorrected THEN d.realcommissionmoney
                                    ELSE kq_fn_qmx7_commission(d.performancemoney, m.commissionrate) END,
         computedat = localtimestamp
    FROM (SELECT s.staffid, r.commissionrate
            FROM (SELECT DISTINCT c.staffid FROM changed_rows c) s
            LEFT JOIN kq_tbl_qmx7_staffcommissionrate r ON r.staffid = s.staffid) m
   WHERE d.sellmanagerid = m.staffid AND d.checkstatus = 0
     AND d.commissionrate IS DISTINCT FROM m.commissionrate;
  RETURN NULL;
END $$;

-- Every manager's rows, when the whole rate table is emptied at once.
CREATE FUNCTION kq_tr_applyallrates() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(kq_fn_qmx7_ratelockkey(), 0);
  UPDATE kq_tbl_sellmanagercommissiondetail d
     SET commissionrate = NULL, commissionmoney = 0,
         realcommissionmoney = CASE WHEN d.realcommissioncorrected THEN d.realcommissionmoney ELSE 0 END,
         computedat = localtimestamp
   WHERE d.checkstatus = 0 AND d.commissionrate IS NOT NULL;
  RETURN NULL;
END $$;

CREATE TRIGGER applyrates_insert AFTER INSERT ON kq_tbl_qmx7_staffcommissionrate
  REFERENCING NEW TABLE AS changed_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_applyrates();
CREATE TRIGGER applyrates_update AFTER UPDATE ON kq_tbl_qmx7_staffcommissionrate
  REFERENCING NEW TABLE AS changed_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_applyrates();
-- A rate moved to another staff member leaves its former one without.
CREATE TRIGGER applyrates_update_old AFTER UPDATE ON kq_tbl_qmx7_staffcommissionrate
  REFERENCING OLD TABLE AS changed_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_applyrates();
CREATE TRIGGER applyrates_delete AFTER DELETE ON kq_tbl_qmx7_staffcommissionrate
  REFERENCING OLD TABLE AS changed_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_applyrates();
CREATE TRIGGER applyrates_truncate AFTER TRUNCATE ON kq_tbl_qmx7_staffcommissionrate
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_applyallrates();

-- Rates.
CREATE VIEW kq_v_qmx7_staffcommissionrateinfo AS
  SELECT s.deptid, d.deptname, s.staffid, s.staffname, s.staffspellcode, r.commissionrate,
         r.staffcommissionrateid, r.updatedatetime, ''::text AS edit
    FROM kq_tbl_qmx7_staffcommissionrate r
    JOIN kq_tbl_staff s ON s.staffid = r.staffid
    JOIN kq_tbl_dept d ON d.deptid = s.deptid;

-- SetSign 0 gives StaffID the rate, 1 changes the rate StaffCommissionRateID, 2 deletes
-- it, 3 deletes every rate. Called without an operator: the operator is the staff member
-- the session names, who must be active and hold the right of the rates button (code 9).
CREATE PROCEDURE kq_hv_qmx7_staffcommissionrateset(
  setsign int DEFAULT NULL,
  staffid int DEFAULT NULL,
  staffcommissionrateid int DEFAULT NULL,
  commissionrate numeric DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  errormessage := kq_fn_operatorerror(kq_fn_sessionstaff(), kq_fn_qmx7_ratefunckey(), '提成比例设置');
  IF errormessage IS NOT NULL THEN
    errorcode := 9; RETURN;
  END IF;
  errormessage := '';
  IF setsign = 3 THEN
    DELETE FROM kq_tbl_qmx7_staffcommissionrate;
    RETURN;
  END IF;
  IF setsign NOT IN (0, 1, 2) OR setsign IS NULL THEN
    errorcode := 1; errormessage := '操作类型应为0（设置）、1（修改）、2（删除）或3（全部删除）'; RETURN;
  END IF;
  IF setsign IN (0, 1) THEN
    IF commissionrate IS NULL OR commissionrate < 0 THEN
      errorcode := 2; errormessage := '提成比例不能为负数，请输入0到100之间的比例'; RETURN;
    END IF;
    IF commissionrate > 100 THEN
      errorcode := 3; errormessage := '提成比例不能大于100，请输入0到100之间的比例'; RETURN;
    END IF;
    IF commissionrate <> round(commissionrate, 2) THEN
      errorcode := 4; errormessage := '提成比例最多保留两位小数'; RETURN;
    END IF;
  END IF;
  IF setsign = 0 THEN
    IF staffid IS NULL OR NOT EXISTS (SELECT 1 FROM kq_tbl_staff s WHERE s.staffid = $2) THEN
      errorcode := 5; errormessage := format('员工%s不存在，请从销售经理列表中选择', coalesce($2::text, '(空)')); RETURN;
    END IF;
    IF NOT kq_fn_issellmanager($2) THEN
      errorcode := 6; errormessage := '该员工不是销售经理，只能为销售经理设置提成比例'; RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM kq_tbl_qmx7_staffcommissionrate r WHERE r.staffid = $2) THEN
      errorcode := 7; errormessage := '该销售经理已设置提成比例，请在提成比例列表中修改'; RETURN;
    END IF;
    INSERT INTO kq_tbl_qmx7_staffcommissionrate (staffid, commissionrate) VALUES ($2, $4);
    RETURN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM kq_tbl_qmx7_staffcommissionrate r
                  WHERE r.staffcommissionrateid = $3 AND r.staffid = $2) THEN
    errorcode := 8;
    errormessage := format('员工%s的提成比例记录%s不存在，请刷新提成比例列表后再操作',
                           coalesce($2::text, '(空)'), coalesce($3::text, '(空)'));
    RETURN;
  END IF;
  IF setsign = 1 THEN
    UPDATE kq_tbl_qmx7_staffcommissionrate r SET commissionrate = $4, updatedatetime = localtimestamp
     WHERE r.staffcommissionrateid = $3;
  ELSE
    DELETE FROM kq_tbl_qmx7_staffcommissionrate r WHERE r.staffcommissionrateid = $3;
  END IF;
END $$;

-- What the columns of a commission row can hold: a deduction or item value below
-- 10^10 once rounded to the column's four places (numeric(14,4); 9999999999.99995 rounds
-- to 10^10), a performance below 10^12 (numeric(14,2), rounded already).
-- The first value of the computation's work tables that exceeds them, as a message
-- naming the checkout and the item; null when every value fits. A row's deduction, the sum
-- of its sets' deductions, is judged as well as each set's.
-- Called by the computation only (the work tables are its session's).
CREATE FUNCTION kq_fn_qmx7_outofrange() RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
  -- The first value out of range is found in the work tables before its checkout is read.
  RETURN (SELECT format('开台单%s（流水号%s）的%s计算结果超出金额范围，请检查%s的公式',
                c.openbarcheckoutvoucher, c.openbarcheckoutid, x.what, x.what)
    FROM (SELECT v.openbarcheckoutid, 2 AS rank, format('业绩项目“%s”', left(i.udfitemname, 50)) AS what
            FROM kq_itemvalue v JOIN kq_tbl_qmx7_openbarcommissionuserdefineitems i USING (udfitemid)
           WHERE abs(v.itemvalue) >= 1e10
          UNION ALL
          SELECT d.openbarcheckoutid, 0, format('“%s”', left(s.commisionsetname, 50))
            FROM kq_deduction d JOIN kq_tbl_winecommisionset s USING (commisionsetid)
           WHERE abs(round(d.money, 4)) >= 1e10
          UNION ALL
          SELECT p.openbarcheckoutid, 1, '商品扣减（各扣减项之和）'
            FROM kq_computed p
           WHERE abs(p.money) >= 1e10
          UNION ALL
          SELECT p.openbarcheckoutid, 3, '业绩金额（各业绩项目之和）'
            FROM kq_computed p
           WHERE abs(p.performance) >= 1e12
           ORDER BY 1, 2, 3
           LIMIT 1) x
    JOIN kq_tbl_openbarcheckout c ON c.openbarcheckoutid = x.openbarcheckoutid);
END $$;

-- The computation of the commission rows of a range of business days
-- (kq_hv_qmx7_computecommission, below) runs these steps in this order, each one
-- set-based statement over the range (the deductions one per deduction set), never one
-- per checkout; the evaluation itself is that of schema/045_evaluation.sql:
--   kq_fn_qmx7_daystale            which days are to be computed
--   kq_fn_qmx7_prepareworktables   the session's work tables, empty
--   kq_fn_qmx7_holdsettings        the rates and the settings versions, held
--   kq_fn_qmx7_claimdays           the days to compute, locked in date order (kq_day), or
--   kq_fn_qmx7_claimfreedays       a few of those no other transaction is computing
--   kq_fn_qmx7_picktargets         the rows to evaluate, whole or in part (kq_target)
--   kq_fn_qmx7_evaluatedeductions  each deduction set per checkout (kq_deduction)
--   kq_fn_qmx7_evaluateitems       the items changed since, per checkout (kq_itemvalue)
--   kq_fn_qmx7_computefigures      each row's deduction, performance, commission (kq_computed)
--   kq_fn_qmx7_outofrange          what the money columns cannot hold, refused
--   kq_fn_qmx7_writekeptrows       the rows kept under the days, where they change
--   kq_fn_qmx7_writenewrows        the new rows, and those a moved checkout brings
--   kq_fn_qmx7_markdays            the days up to date
-- The steps are the computation's: they read and write its session's work tables, and
-- those that write the commission tables need the owner's rights it runs with.

-- A business day whose unapproved rows are to be computed under settings version
-- `version`: computed under an older one, or a checkout of it changed since.
CREATE FUNCTION kq_fn_qmx7_daystale(settingsversion bigint, checkoutchanges bigint,
                                    computedchanges bigint, version bigint) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN settingsversion < version OR checkoutchanges <> computedchanges;

-- The computation's work tables, empty: temporary tables of the session, created at its
-- first computation and emptied at the end of each transaction. A session that already
-- holds tables of these names that the owner did not create is refused: their triggers
-- would run as the owner.
CREATE FUNCTION kq_fn_qmx7_prepareworktables() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass('pg_temp.kq_target') IS NULL THEN
    CREATE TEMP TABLE kq_day (
      businessdate date PRIMARY KEY, settingschanged boolean, checkoutchanges bigint,
      computedversion bigint) ON COMMIT DELETE ROWS;
    -- FromVersion: the version the row is up to date with, 0 for a row evaluated whole.
    -- Kept: the row is kept under one of the days computed (else it is new, or kept under
    -- another day). ItemValueSum: the kept sum of item values the evaluation starts from.
    CREATE TEMP TABLE kq_target (
      openbarcheckoutid bigint, sellmanagerid int, businessdate date, fromversion bigint,
      kept boolean, itemvaluesum numeric) ON COMMIT DELETE ROWS;
    CREATE TEMP TABLE kq_deduction (
      openbarcheckoutid bigint, commisionsetid int, money numeric,
      PRIMARY KEY (openbarcheckoutid, commisionsetid)) ON COMMIT DELETE ROWS;
    -- An evaluated item value (as kept, four places) beside the one kept (Stored) and the
    -- part of the target's sum it replaces; Changed when it is to be written.
    CREATE TEMP TABLE kq_itemvalue (
      openbarcheckoutid bigint, udfitemid int, itemvalue numeric, stored boolean,
      replaced numeric, changed boolean) ON COMMIT DELETE ROWS;
    -- A target's figures as the row keeps them; MoneyEvaluated false when the row keeps
    -- its own deduction.
    CREATE TEMP TABLE kq_computed (
      openbarcheckoutid bigint, sellmanagerid int, businessdate date, money numeric,
      moneyevaluated boolean, performance numeric, itemvaluesum numeric, kept boolean,
      commissionrate numeric, commission numeric) ON COMMIT DELETE ROWS;
  -- Looked up by name in the session's temporary schema (the catalog's index), not by a
  -- scan of every relation of the database.
  ELSIF EXISTS (SELECT 1 FROM pg_class c
                 WHERE c.relnamespace = pg_my_temp_schema()
                   AND c.relname IN ('kq_day', 'kq_target', 'kq_deduction', 'kq_itemvalue', 'kq_computed')
                   AND pg_get_userbyid(c.relowner) <> current_user) THEN
    RAISE EXCEPTION '会话中已有同名的临时表，提成计算不能使用' USING ERRCODE = 'insufficient_privilege';
  END IF;
  DELETE FROM kq_day; DELETE FROM kq_target; DELETE FROM kq_deduction;
  DELETE FROM kq_itemvalue; DELETE FROM kq_computed;
END $$;

-- Holds what the computation reads to the end of its transaction: the rates as applied (a
-- shared lock, which a rate change takes exclusively, so that no computation writes a rate
-- older than the one just applied) and the settings versions (the state row, shared): a
-- settings change waits to record its version until the computation ends, so that every
-- formula, entry and item version read afterwards belongs to these versions. Taken before
-- the days, so that a settings change that goes on to compute the same days in its own
-- transaction cannot wait for them in turn.
CREATE FUNCTION kq_fn_qmx7_holdsettings(OUT settingsversion bigint, OUT deductionversion bigint)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock_shared(kq_fn_qmx7_ratelockkey(), 0);
  SELECT s.settingsversion, s.deductionversion INTO settingsversion, deductionversion
    FROM kq_tbl_qmx7_commissionstate s FOR SHARE;
END $$;

-- Claims the days of begindate..enddate that are to be computed under settings version
-- `version` (kq_day): an advisory lock per day, taken in date order, then the days read
-- again and their rows locked, in date order, to the end of the transaction. A day another
-- workstation computed while this one waited for it is up to date when read after the
-- lock, and is not claimed: no two workstations compute the same rows. A change of a
-- day's checkouts or lines that the host has made but not committed holds the day's row:
-- it is waited for here, so that every statement after reads it; one the host makes from
-- now on waits at the day's row until the computation is over, and then marks its row
-- stale. So no row is written with figures older than its checkout. False when no day is
-- left to compute.
CREATE FUNCTION kq_fn_qmx7_claimdays(begindate date, enddate date, version bigint) RETURNS boolean
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(kq_fn_qmx7_daylockkey(), y.businessdate - date '2000-01-01')
     FROM (SELECT y.businessdate FROM kq_tbl_qmx7_commissionday y
            WHERE y.businessdate BETWEEN begindate AND enddate
              AND kq_fn_qmx7_daystale(y.settingsversion, y.checkoutchanges, y.computedchanges, version)
            ORDER BY y.businessdate) y;
  INSERT INTO kq_day
  SELECT y.businessdate, y.settingsversion < version, y.checkoutchanges, y.settingsversion
    FROM kq_tbl_qmx7_commissionday y
   WHERE y.businessdate BETWEEN begindate AND enddate
     AND kq_fn_qmx7_daystale(y.settingsversion, y.checkoutchanges, y.computedchanges, version)
   ORDER BY y.businessdate
     FOR NO KEY UPDATE;
  RETURN FOUND;
END $$;

-- The rows to evaluate (kq_target), of the checkouts of the claimed days: a new checkout's
-- (no row yet), a row marked stale (SettingsVersion 0) and, after a settings change, every
-- unapproved row of the day. FromVersion is the version the row's kept values are up to
-- date with: the day's computed version for a row kept under the day, 0 for a row
-- evaluated whole (new, stale, or kept under a day computed under no version). Only a row
-- evaluated in part starts from its kept sum of item values; a row evaluated whole starts
-- from 0, whatever sum it keeps.
-- A row kept under another day (its checkout moved into the range) counts as missing here:
-- the upsert of new rows finds it, and computes it unless it is approved. A checkout whose
-- approved row stays under the day it was paid for, having moved after the approval, is no
-- target.
CREATE FUNCTION kq_fn_qmx7_picktargets(begindate date, enddate date) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO kq_target
  SELECT c.openbarcheckoutid, c.sellmanagerid, c.businessdate, f.fromversion,
         d.openbarcheckoutid IS NOT NULL,
         CASE WHEN f.fromversion > 0 THEN d.itemvaluesum ELSE 0 END
    FROM kq_tbl_openbarcheckout c
    JOIN kq_day y ON y.businessdate = c.businessdate
    LEFT JOIN kq_tbl_sellmanagercommissiondetail d
      ON d.openbarcheckoutid = c.openbarcheckoutid AND d.businessdate BETWEEN begindate AND enddate
   CROSS JOIN LATERAL (SELECT CASE WHEN d.openbarcheckoutid IS NULL OR d.settingsversion = 0 THEN 0
                                   ELSE y.computedversion END AS fromversion) f
   WHERE c.businessdate BETWEEN begindate AND enddate
     AND ((d.openbarcheckoutid IS NULL
           AND NOT EXISTS (SELECT 1 FROM kq_tbl_qmx7_commissionchangedafterapproval a
                            WHERE a.openbarcheckoutid = c.openbarcheckoutid AND a.moved))
          OR (d.checkstatus = 0 AND (y.settingschanged OR d.settingsversion = 0)));
  ANALYZE kq_target;
END $$;

-- The deduction per checkout of every set of `sets`, those that the performance formulas use
-- (kq_deduction), for the targets whose deductions changed since they were computed
-- (FromVersion below the deduction version), read by the targets' id range: the ids of a
-- range of days lie close together. One statement per set.
CREATE FUNCTION kq_fn_qmx7_evaluatedeductions(firstid bigint, lastid bigint, deductionversion bigint,
                                              sets int[])
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_set record;
BEGIN
  FOR v_set IN
    SELECT s.commisionsetid, s.formula FROM kq_tbl_winecommisionset s
     WHERE s.commisionsetid = ANY (sets)
     ORDER BY s.commisionsetid
  LOOP
    EXECUTE 'INSERT INTO kq_deduction ' || kq_fn_qmx7_deductionsql(v_set.commisionsetid, v_set.formula,
      'l.openbarcheckoutid BETWEEN $1 AND $2 AND l.openbarcheckoutid IN'
      ' (SELECT t.openbarcheckoutid FROM kq_target t WHERE t.fromversion < $3)')
    USING firstid, lastid, deductionversion;
  END LOOP;
END $$;

-- The values of the performance items changed since each target's values were computed
-- (kq_itemvalue), in one pass over the targets' checkouts: a row per item evaluated, beside
-- the value kept (read by the targets' id range). An item never marked counts as changed.
-- A value is compared as the column keeps it, and replaces its kept part of the target's
-- sum only for a row evaluated in part. Returns the items evaluated for any target: none
-- when no item changed since `oldest`, the oldest version of the targets. The kept values
-- are read by one pass over the id range and hashed: the planner, which expects few targets
-- of a settings change, chose an index probe per checkout, which took twice as long for a
-- day's rows (nested loops stay for the items of each checkout only).
CREATE FUNCTION kq_fn_qmx7_evaluateitems(begindate date, enddate date, firstid bigint, lastid bigint,
                                         oldest bigint) RETURNS int[]
LANGUAGE plpgsql SET enable_nestloop = off AS $$
DECLARE
  v_values text;
  v_items int[];
BEGIN
  SELECT string_agg(format('(%s, t.fromversion < %s, CASE WHEN t.fromversion < %s THEN %s END)',
                           i.udfitemid, i.changedversion, i.changedversion,
                           kq_fn_qmx7_itemvaluesql(i.formula)), ', ' ORDER BY i.udfitemid),
         array_agg(i.udfitemid ORDER BY i.udfitemid)
    INTO v_values, v_items
    FROM (SELECT i.udfitemid, i.formula, coalesce(s.changedversion, 9223372036854775807) AS changedversion
            FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i
            LEFT JOIN kq_tbl_qmx7_commissionitemstate s ON s.udfitemid = i.udfitemid) i
   WHERE i.changedversion > oldest;
  IF v_values IS NULL THEN
    RETURN '{}';
  END IF;
  EXECUTE format($q$
    INSERT INTO kq_itemvalue
    SELECT c.openbarcheckoutid, v.udfitemid, v.itemvalue, k.openbarcheckoutid IS NOT NULL,
           CASE WHEN t.fromversion > 0 THEN coalesce(k.itemvalue, 0) ELSE 0 END,
           k.openbarcheckoutid IS NULL OR k.itemvalue IS DISTINCT FROM v.itemvalue
      FROM kq_tbl_openbarcheckout c
      JOIN kq_target t ON t.openbarcheckoutid = c.openbarcheckoutid
     CROSS JOIN LATERAL (VALUES %s) v(udfitemid, evaluated, itemvalue)
      LEFT JOIN kq_tbl_sellmanagercommissionitemvalue k
        ON k.openbarcheckoutid = c.openbarcheckoutid AND k.udfitemid = v.udfitemid
       AND k.openbarcheckoutid BETWEEN $3 AND $4
     WHERE c.businessdate BETWEEN $1 AND $2 AND v.evaluated$q$, v_values)
  USING begindate, enddate, firstid, lastid;
  ANALYZE kq_itemvalue;
  RETURN v_items;
END $$;

-- The figures of every target (kq_computed), as the row keeps them: its kept sum of item
-- values changed by the differences of the values just evaluated (for a row evaluated whole,
-- which starts from 0, the sum of its values); the performance, that sum in cents, and its
-- commission at the manager's rate; the deduction, the sum of its sets' deductions to four
-- places, unless the row's deductions did not change (MoneyEvaluated false: the row keeps
-- its own).
CREATE FUNCTION kq_fn_qmx7_computefigures(deductionversion bigint) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO kq_computed
  SELECT t.openbarcheckoutid, t.sellmanagerid, t.businessdate, round(w.money, 4),
         t.fromversion < deductionversion, f.performance, s.itemvaluesum, t.kept, r.commissionrate,
         kq_fn_qmx7_commission(f.performance, r.commissionrate)
    FROM kq_target t
    LEFT JOIN (SELECT v.openbarcheckoutid, sum(coalesce(v.itemvalue, 0) - v.replaced) AS difference
                 FROM kq_itemvalue v GROUP BY v.openbarcheckoutid) p ON p.openbarcheckoutid = t.openbarcheckoutid
    LEFT JOIN (SELECT e.openbarcheckoutid, sum(e.money) AS money
                 FROM kq_deduction e GROUP BY e.openbarcheckoutid) w ON w.openbarcheckoutid = t.openbarcheckoutid
    LEFT JOIN kq_tbl_qmx7_staffcommissionrate r ON r.staffid = t.sellmanagerid
   CROSS JOIN LATERAL (SELECT t.itemvaluesum + coalesce(p.difference, 0) AS itemvaluesum) s
   CROSS JOIN LATERAL (SELECT kq_fn_qmx7_performance(s.itemvaluesum) AS performance) f;
  ANALYZE kq_computed;
END $$;

-- Writes the rows kept under the days computed whose figures, formula texts or item values
-- change, in place, and the changed values of the rows written; a row another workstation
-- approved meanwhile is left alone, with its values. The planner expects few of the rows to
-- change (it cannot know how many figures a settings change moves), which makes one index
-- probe per changed value look cheaper than one pass over the range's values; it is not,
-- so nested loops are off here. The unapproved rows are those whose status is not approved
-- (the status is 0 or 1): so written, the condition is no reason to read the index of every
-- manager's unapproved rows beside the days' (the planner ANDed the two bitmaps, a scan of
-- the whole partial index per transaction).
CREATE FUNCTION kq_fn_qmx7_writekeptrows(begindate date, enddate date, version bigint,
                                         itemformulas text, setformulas text, firstid bigint,
                                         lastid bigint, items int[]) RETURNS void
LANGUAGE plpgsql SET enable_nestloop = off AS $$
BEGIN
  WITH written AS (
    UPDATE kq_tbl_sellmanagercommissiondetail d
       SET sellmanagerid = x.sellmanagerid, businessdate = x.businessdate,
           winecommisionmoney = CASE WHEN x.moneyevaluated THEN x.money ELSE d.winecommisionmoney END,
           performancemoney = x.performance, itemvaluesum = x.itemvaluesum,
           commissionrate = x.commissionrate, commissionmoney = x.commission,
           realcommissionmoney = CASE WHEN d.realcommissioncorrected THEN d.realcommissionmoney
                                      ELSE x.commission END,
           performanceformula = itemformulas, deductformula = setformulas,
           settingsversion = version, computedat = localtimestamp
      FROM kq_computed x
     WHERE x.kept AND d.openbarcheckoutid = x.openbarcheckoutid AND d.checkstatus <> 1
       AND d.businessdate BETWEEN begindate AND enddate
       AND (d.settingsversion = 0
            OR (d.sellmanagerid, d.businessdate, d.winecommisionmoney, d.performancemoney, d.itemvaluesum,
                d.commissionrate, d.commissionmoney, d.performanceformula, d.deductformula)
               IS DISTINCT FROM
               (x.sellmanagerid, x.businessdate,
                CASE WHEN x.moneyevaluated THEN x.money ELSE d.winecommisionmoney END,
                x.performance, x.itemvaluesum, x.commissionrate, x.commission, itemformulas, setformulas)
            OR (NOT d.realcommissioncorrected AND d.realcommissionmoney <> x.commission)
            OR EXISTS (SELECT 1 FROM kq_itemvalue k WHERE k.openbarcheckoutid = d.openbarcheckoutid AND k.changed))
    RETURNING d.openbarcheckoutid
  ), keptvalues AS (
    UPDATE kq_tbl_sellmanagercommissionitemvalue v SET itemvalue = k.itemvalue
      FROM kq_itemvalue k JOIN written w ON w.openbarcheckoutid = k.openbarcheckoutid
     WHERE k.changed AND k.stored AND v.openbarcheckoutid = k.openbarcheckoutid AND v.udfitemid = k.udfitemid
       AND v.openbarcheckoutid BETWEEN firstid AND lastid AND v.udfitemid = ANY (items)
  )
  INSERT INTO kq_tbl_sellmanagercommissionitemvalue (openbarcheckoutid, udfitemid, itemvalue)
  SELECT k.openbarcheckoutid, k.udfitemid, k.itemvalue
    FROM kq_itemvalue k JOIN written w ON w.openbarcheckoutid = k.openbarcheckoutid
   WHERE k.changed AND NOT k.stored;
END $$;

-- Writes the new rows, and the rows kept under another day (a checkout moved into the
-- range), with their values; a row approved meanwhile is left alone.
CREATE FUNCTION kq_fn_qmx7_writenewrows(version bigint, itemformulas text, setformulas text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  WITH written AS (
    INSERT INTO kq_tbl_sellmanagercommissiondetail AS d
           (openbarcheckoutid, sellmanagerid, businessdate, winecommisionmoney, performancemoney,
            itemvaluesum, commissionrate, commissionmoney, realcommissionmoney, performanceformula,
            deductformula, settingsversion, computedat)
    SELECT x.openbarcheckoutid, x.sellmanagerid, x.businessdate, x.money, x.performance,
           x.itemvaluesum, x.commissionrate, x.commission, x.commission, itemformulas, setformulas,
           version, localtimestamp
      FROM kq_computed x
     WHERE NOT x.kept
    ON CONFLICT (openbarcheckoutid) DO UPDATE
       SET sellmanagerid = EXCLUDED.sellmanagerid, businessdate = EXCLUDED.businessdate,
           winecommisionmoney = EXCLUDED.winecommisionmoney, performancemoney = EXCLUDED.performancemoney,
           itemvaluesum = EXCLUDED.itemvaluesum,
           commissionrate = EXCLUDED.commissionrate, commissionmoney = EXCLUDED.commissionmoney,
           realcommissionmoney = CASE WHEN d.realcommissioncorrected THEN d.realcommissionmoney
                                      ELSE EXCLUDED.realcommissionmoney END,
           performanceformula = EXCLUDED.performanceformula, deductformula = EXCLUDED.deductformula,
           settingsversion = EXCLUDED.settingsversion, computedat = EXCLUDED.computedat
     WHERE d.checkstatus = 0
    RETURNING d.openbarcheckoutid
  )
  INSERT INTO kq_tbl_sellmanagercommissionitemvalue AS v (openbarcheckoutid, udfitemid, itemvalue)
  SELECT k.openbarcheckoutid, k.udfitemid, k.itemvalue
    FROM kq_itemvalue k JOIN written w ON w.openbarcheckoutid = k.openbarcheckoutid
   WHERE k.changed
  ON CONFLICT (openbarcheckoutid, udfitemid) DO UPDATE SET itemvalue = EXCLUDED.itemvalue;
END $$;

-- The days claimed are up to date with settings version `version` and with the changes of
-- their checkouts counted when they were claimed.
CREATE FUNCTION kq_fn_qmx7_markdays(version bigint) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE kq_tbl_qmx7_commissionday y
     SET settingsversion = version, computedchanges = k.checkoutchanges
    FROM kq_day k
   WHERE y.businessdate = k.businessdate;
END $$;

-- Computes the days claimed (kq_day, within begindate..enddate) under the settings held:
-- picks the rows, evaluates what changed, refuses what the money columns cannot hold and
-- writes what changes. The steps of the computation after its claim, shared by the
-- computation of a range and by that of the free days of a range.
CREATE FUNCTION kq_fn_qmx7_computeclaimed(begindate date, enddate date, settingsversion bigint,
                                          deductionversion bigint, OUT errorcode int,
                                          OUT errormessage text)
LANGUAGE plpgsql AS $$
DECLARE
  v_targets record;
  v_formulas record;
  v_items int[];
  -- The deduction sets in use, found once for the deductions and the formula texts.
  v_sets int[] := kq_fn_qmx7_useddeductionsets();
BEGIN
  errorcode := 0; errormessage := '';
  PERFORM kq_fn_qmx7_picktargets(begindate, enddate);
  SELECT min(t.openbarcheckoutid) AS firstid, max(t.openbarcheckoutid) AS lastid,
         min(t.fromversion) AS oldest, bool_or(NOT t.kept) AS newrows
    INTO v_targets FROM kq_target t;
  -- The settings are valid: every formula translates, every set in use has entries.
  IF v_targets.oldest < deductionversion THEN
    PERFORM kq_fn_qmx7_evaluatedeductions(v_targets.firstid, v_targets.lastid, deductionversion, v_sets);
  END IF;
  v_items := kq_fn_qmx7_evaluateitems(begindate, enddate, v_targets.firstid, v_targets.lastid,
                                      v_targets.oldest);
  PERFORM kq_fn_qmx7_computefigures(deductionversion);
  -- The work tables hold any value a formula of the grammar's length can reach; what does
  -- not fit the money columns is refused before the first write.
  errormessage := kq_fn_qmx7_outofrange();
  IF errormessage IS NOT NULL THEN
    errorcode := 6; RETURN;
  END IF;
  errormessage := '';
  SELECT * INTO v_formulas FROM kq_fn_qmx7_formulatexts(v_sets);
  PERFORM kq_fn_qmx7_writekeptrows(begindate, enddate, settingsversion,
                                   v_formulas.performanceformula, v_formulas.deductformula,
                                   v_targets.firstid, v_targets.lastid, v_items);
  IF v_targets.newrows THEN
    PERFORM kq_fn_qmx7_writenewrows(settingsversion, v_formulas.performanceformula,
                                    v_formulas.deductformula);
  END IF;
  PERFORM kq_fn_qmx7_markdays(settingsversion);
END $$;

-- Whether a day of begindate..enddate is to be computed under the settings version of now.
CREATE FUNCTION kq_fn_qmx7_rangestale(begindate date, enddate date) RETURNS boolean
  LANGUAGE sql STABLE
  RETURN EXISTS (SELECT 1 FROM kq_tbl_qmx7_commissionday y, kq_tbl_qmx7_commissionstate s
                  WHERE y.businessdate BETWEEN begindate AND enddate
                    AND kq_fn_qmx7_daystale(y.settingsversion, y.checkoutchanges, y.computedchanges,
                                            s.settingsversion));

-- The computation of the days of begindate..enddate that are to be computed: every one of
-- them, waited for in date order (`freedays` null), or at most `freedays` of those no other
-- transaction is computing (kq_fn_qmx7_claimfreedays). Checks the settings first (code 5),
-- then holds them, claims the days and computes them (kq_fn_qmx7_computeclaimed, code 6).
-- Claimed is the number of days computed. The body of the two procedures below, which run
-- it as the owner with the computation's planner settings.
CREATE FUNCTION kq_fn_qmx7_computerange(begindate date, enddate date, freedays int,
                                       OUT claimed int, OUT errorcode int, OUT errormessage text)
LANGUAGE plpgsql AS $$
DECLARE
  v_settings record;
  v_versions record;
  v_days record;
  v_outcome record;
BEGIN
  claimed := 0; errorcode := 0; errormessage := '';
  IF NOT kq_fn_qmx7_rangestale(begindate, enddate) THEN
    RETURN;
  END IF;
  -- Days to compute need every setting: none is computed without one.
  SELECT * INTO v_settings FROM kq_fn_qmx7_commissionsettingserror();
  IF v_settings.code <> 0 THEN
    errorcode := 5; errormessage := v_settings.message; RETURN;
  END IF;
  PERFORM kq_fn_qmx7_prepareworktables();
  SELECT * INTO v_versions FROM kq_fn_qmx7_holdsettings();
  IF freedays IS NULL THEN
    IF NOT kq_fn_qmx7_claimdays(begindate, enddate, v_versions.settingsversion) THEN
      RETURN;
    END IF;
    SELECT begindate AS firstday, enddate AS lastday INTO v_days;
  ELSE
    SELECT * INTO v_days FROM kq_fn_qmx7_claimfreedays(begindate, enddate, v_versions.settingsversion,
                                                       freedays);
    IF v_days.firstday IS NULL THEN
      RETURN;
    END IF;
  END IF;
  SELECT * INTO v_outcome
    FROM kq_fn_qmx7_computeclaimed(v_days.firstday, v_days.lastday, v_versions.settingsversion,
                                   v_versions.deductionversion);
  errorcode := v_outcome.errorcode; errormessage := v_outcome.errormessage;
  IF errorcode = 0 THEN
    claimed := (SELECT count(*) FROM kq_day);
  END IF;
END $$;

-- Computes the commission of the business days begindate to enddate that are not up to
-- date (kq_tbl_qmx7_commissionday): after a settings change every unapproved row of such
-- a day, otherwise only its new checkouts and its rows marked stale (SettingsVersion 0).
-- Set-based: one statement per deduction formula and one for all performance formulas.
--   deduction of set k  = sum over the checkout's lines whose product is in set k
--                         (directly or through a category entry and every category
--                         below it) of the set's formula
--   performance         = sum of the performance items' values as kept (rounded to
--                         four places; an item whose value is null, a divisor having
--                         been 0, counts 0), in cents
--   commission          = performance * rate / 100, rounded to cents, never below 0;
--                         0 for a manager without rate (CommissionRate null)
--   real commission     = the commission, unless someone corrected it
-- A new or stale row is evaluated whole. A row of a day whose settings changed since the
-- day's version is evaluated only for the items changed since (kq_tbl_qmx7_commissionitemstate),
-- and its deductions only when they changed since (DeductionVersion); its other item
-- values and its deduction are kept, and its sum of item values (ItemValueSum) changes
-- by the differences of the values evaluated.
-- Only rows and item values whose figures change are written, in place.
-- A range whose days are all up to date takes no lock. Otherwise the days to compute are
-- claimed one by one in date order; a workstation that finds a day claimed waits, and
-- then computes only what is still stale, so that no two compute the same rows.
-- Nothing is computed or stored when a setting is missing or invalid (ErrorCode 5, the
-- message naming the setting) or when a checkout's value does not fit the money columns
-- (ErrorCode 6, the message naming the checkout and the item).
CREATE PROCEDURE kq_hv_qmx7_computecommission(
  begindate date, enddate date,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp
-- Each statement planned for the days and ids at hand, not once for any; the sums per
-- checkout of a month fit in memory. The work tables' statistics need their sizes and
-- the shares of their flags only: a small sample gives them (the default one sorts
-- every row of a month's work table once per column).
SET plan_cache_mode = force_custom_plan SET work_mem = '64MB' SET default_statistics_target = 1 AS $$
BEGIN
  SELECT c.errorcode, c.errormessage INTO errorcode, errormessage
    FROM kq_fn_qmx7_computerange(begindate, enddate, NULL) c;
END $$;

-- Claims up to `most` of the days of begindate..enddate that are to be computed under
-- settings version `version` and that no other transaction is computing (kq_day), in date
-- order: a day another one holds is skipped, not waited for. The days claimed are read
-- again after their lock and their rows locked, as the computation of a range claims
-- them. Returns the first and the last day claimed, null when none is free.
CREATE FUNCTION kq_fn_qmx7_claimfreedays(begindate date, enddate date, version bigint, most int,
                                         OUT firstday date, OUT lastday date)
LANGUAGE plpgsql AS $$
DECLARE
  v_day date;
  v_claimed date[] := '{}';
BEGIN
  FOR v_day IN
    SELECT y.businessdate FROM kq_tbl_qmx7_commissionday y
     WHERE y.businessdate BETWEEN begindate AND enddate
       AND kq_fn_qmx7_daystale(y.settingsversion, y.checkoutchanges, y.computedchanges, version)
     ORDER BY y.businessdate
  LOOP
    IF pg_try_advisory_xact_lock(kq_fn_qmx7_daylockkey(), v_day - date '2000-01-01') THEN
      v_claimed := v_claimed || v_day;
      EXIT WHEN cardinality(v_claimed) >= most;
    END IF;
  END LOOP;
  INSERT INTO kq_day
  SELECT y.businessdate, y.settingsversion < version, y.checkoutchanges, y.settingsversion
    FROM kq_tbl_qmx7_commissionday y
   WHERE y.businessdate = ANY (v_claimed)
     AND kq_fn_qmx7_daystale(y.settingsversion, y.checkoutchanges, y.computedchanges, version)
   ORDER BY y.businessdate
     FOR NO KEY UPDATE;
  SELECT min(k.businessdate), max(k.businessdate) INTO firstday, lastday FROM kq_day k;
END $$;

-- The days of a computation of free days: as many as one transaction takes before the
-- others may read them.
CREATE FUNCTION kq_fn_qmx7_freedayspertransaction() RETURNS int
  LANGUAGE sql IMMUTABLE RETURN 3;

-- What a computation answers (code 7) when it waited for another workstation's days, rows,
-- rates or settings as long as the session's lock_timeout.
CREATE FUNCTION kq_fn_qmx7_lockwaitmessage() RETURNS text
  LANGUAGE sql STABLE
  RETURN format('其他工作站正在计算这些营业日的提成或修改提成设置，等待%s仍未完成，请稍后再查询',
                current_setting('lock_timeout'));

-- Computes up to kq_fn_qmx7_freedayspertransaction() days of begindate..enddate that are
-- to be computed and that no other transaction is computing, as kq_hv_qmx7_computecommission
-- computes them (the same checks, codes and messages; code 7 when a lock wait ran out).
-- Claimed is the number of days computed, 0 when no day was free.
CREATE PROCEDURE kq_hv_qmx7_computefreedays(
  begindate date, enddate date,
  INOUT claimed int DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp
SET plan_cache_mode = force_custom_plan SET work_mem = '64MB' SET default_statistics_target = 1 AS $$
BEGIN
  SELECT c.claimed, c.errorcode, c.errormessage INTO claimed, errorcode, errormessage
    FROM kq_fn_qmx7_computerange(begindate, enddate, kq_fn_qmx7_freedayspertransaction()) c;
EXCEPTION WHEN lock_not_available THEN
  claimed := 0;
  errorcode := 7;
  errormessage := kq_fn_qmx7_lockwaitmessage();
END $$;

-- An approved row has been paid: no one changes any of its columns, takes the approval
-- back or deletes it, and its payout keeps every column but the one step from queued to
-- paid.
CREATE FUNCTION kq_tr_freezeapproved() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    RAISE EXCEPTION '记录%已审核，不能删除', OLD.openbarcheckoutid USING ERRCODE = 'check_violation';
  END IF;
  IF NEW.checkstatus IS DISTINCT FROM OLD.checkstatus THEN
    RAISE EXCEPTION '记录%已审核，不能取消审核', OLD.openbarcheckoutid USING ERRCODE = 'check_violation';
  END IF;
  IF NEW IS DISTINCT FROM OLD THEN
    RAISE EXCEPTION '记录%已审核，提成已打款，不能再修改', OLD.openbarcheckoutid
      USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER freezeapproved BEFORE UPDATE OR DELETE ON kq_tbl_sellmanagercommissiondetail
  FOR EACH ROW WHEN (OLD.checkstatus = 1) EXECUTE FUNCTION kq_tr_freezeapproved();

CREATE FUNCTION kq_tr_freezepayout() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'UPDATE' AND OLD.paystatus = 0 AND NEW.paystatus = 1 AND NEW.paidat IS NOT NULL
     AND (NEW.payoutid, NEW.openbarcheckoutid, NEW.staffid, NEW.paymoney, NEW.operatestaffid, NEW.createdat)
         IS NOT DISTINCT FROM
         (OLD.payoutid, OLD.openbarcheckoutid, OLD.staffid, OLD.paymoney, OLD.operatestaffid, OLD.createdat) THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'UPDATE' AND NEW IS NOT DISTINCT FROM OLD THEN
    RETURN NEW;
  END IF;
  RAISE EXCEPTION '记录%的打款已生成，只能由待打款改为已打款', OLD.openbarcheckoutid
    USING ERRCODE = 'check_violation';
END $$;

CREATE TRIGGER freezepayout BEFORE UPDATE OR DELETE ON kq_tbl_qmx7_commissionpayout
  FOR EACH ROW EXECUTE FUNCTION kq_tr_freezepayout();

-- Corrections of the real commission by a client, that is by anyone but the owner, whose
-- writes are the computation's (it keeps a corrected amount). The staff member that the
-- connection names in commission.staff_id corrects: he must be active and hold the right
-- of the approve button, as the amount corrected is the amount the approval pays. A row
-- without rate earns nothing, and an amount is never negative. Every accepted change is
-- recorded with that staff member and the workstation the connection names in
-- commission.machine_ip, and marks the row corrected.
CREATE FUNCTION kq_tr_realcommissionchange() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
DECLARE
  v_staff int := kq_fn_sessionstaff();
  v_error text := kq_fn_operatorerror(v_staff, kq_fn_qmx7_approvefunckey(), '审核');
BEGIN
  IF v_error IS NOT NULL THEN
    RAISE EXCEPTION '不能修改实际提成：%', v_error USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.realcommissionmoney IS NULL OR NEW.realcommissionmoney < 0 THEN
    RAISE EXCEPTION '实际提成金额不能为负数' USING ERRCODE = 'check_violation';
  END IF;
  IF OLD.commissionrate IS NULL THEN
    RAISE EXCEPTION '该销售经理未设置提成比例，请先设置提成比例再修改实际提成' USING ERRCODE = 'check_violation';
  END IF;
  NEW.realcommissioncorrected := true;
  NEW.correctioncount := OLD.correctioncount + 1;
  INSERT INTO kq_tbl_qmx7_realcommissionledger
         (openbarcheckoutid, sellmanagerid, businessdate, oldmoney, newmoney, machineip, staffid)
  VALUES (OLD.openbarcheckoutid, OLD.sellmanagerid, OLD.businessdate, OLD.realcommissionmoney,
          NEW.realcommissionmoney,
          left(coalesce(current_setting('commission.machine_ip', true), ''), kq_fn_machineipmaxlength()), v_staff);
  RETURN NEW;
END $$;

-- current_user is the one who sends the statement here: the owner inside the computation,
-- the client's role for the form's UPDATE.
CREATE TRIGGER realcommissionchange BEFORE UPDATE OF realcommissionmoney ON kq_tbl_sellmanagercommissiondetail
  FOR EACH ROW
  WHEN (NEW.realcommissionmoney IS DISTINCT FROM OLD.realcommissionmoney AND OLD.checkstatus = 0
        AND current_user <> kq_fn_ownerrole())
  EXECUTE FUNCTION kq_tr_realcommissionchange();

-- The ledger is append-only for everyone but the owner.
CREATE FUNCTION kq_tr_ledgerappendonly() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF current_user <> kq_fn_ownerrole() THEN
    RAISE EXCEPTION '实际提成修改记录不能修改或删除' USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END $$;

CREATE TRIGGER appendonly BEFORE UPDATE OR DELETE ON kq_tbl_qmx7_realcommissionledger
  FOR EACH ROW EXECUTE FUNCTION kq_tr_ledgerappendonly();
CREATE TRIGGER appendonly_truncate BEFORE TRUNCATE ON kq_tbl_qmx7_realcommissionledger
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_ledgerappendonly();

-- Id lists of the batch procedures: each id's decimal text followed by "|", the last
-- one too ("11|12|13|"). Anything else gives null. An id listed twice counts once.
CREATE FUNCTION kq_fn_qmx7_parseidlist(idtext text) RETURNS bigint[]
  LANGUAGE sql IMMUTABLE
  RETURN CASE WHEN idtext ~ '^([1-9][0-9]{0,17}\|)+$'
              THEN ARRAY(SELECT DISTINCT i FROM unnest(string_to_array(left(idtext, -1), '|')::bigint[]) AS u(i)
                          ORDER BY i) END;

-- Ids for a message: the first ten in order, then how many more, so that no message
-- grows with the list ("11、12、13" or "11、12、…、20等25条").
CREATE FUNCTION kq_fn_qmx7_idsformessage(ids bigint[]) RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN CASE WHEN cardinality(ids) = 0 THEN NULL
              WHEN cardinality(ids) <= 10 THEN array_to_string(ids, '、')
              ELSE array_to_string(ids[1:10], '、') || format('等%s条', cardinality(ids)) END;

-- The ids of the list that are not rows of the commission detail, for a message.
CREATE FUNCTION kq_fn_qmx7_unknowndetailids(ids bigint[]) RETURNS text
  LANGUAGE sql STABLE
  RETURN kq_fn_qmx7_idsformessage(ARRAY(
           SELECT i FROM unnest(ids) AS u(i)
            WHERE NOT EXISTS (SELECT 1 FROM kq_tbl_sellmanagercommissiondetail d WHERE d.openbarcheckoutid = u.i)
            ORDER BY i));

-- The function key of the approve button; a staff member without it may not approve.
CREATE FUNCTION kq_fn_qmx7_approvefunckey() RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN 'D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnCheck';

-- Approves the listed rows that are not approved yet, and queues one payout and one
-- upload record for each, in the one transaction of the call. Rows approved already
-- are left as they are. Nothing changes when any input is refused, nor while a setting
-- that the computation needs is missing or invalid (ErrorCode 8).
CREATE PROCEDURE kq_hv_qmx7_sellmanagercommissiondetailcheckbatch(
  openbarcheckoutidstr text DEFAULT NULL,
  operatestaffid int DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
DECLARE
  v_ids bigint[];
  v_unknown text;
  v_version bigint := (SELECT settingsversion FROM kq_tbl_qmx7_commissionstate);
  v_settingscode int;
  v_settingsmessage text;
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF coalesce(openbarcheckoutidstr, '') = '' THEN
    errorcode := 1; errormessage := '请选择要审核的记录'; RETURN;
  END IF;
  v_ids := kq_fn_qmx7_parseidlist(openbarcheckoutidstr);
  IF v_ids IS NULL THEN
    errorcode := 2;
    errormessage := '审核记录编号格式不正确：应为每个编号后跟“|”，如11|12|13|';
    exceptmessage := left(openbarcheckoutidstr, 200);
    RETURN;
  END IF;
  IF operatestaffid IS NULL OR NOT EXISTS (SELECT 1 FROM kq_tbl_staff s WHERE s.staffid = operatestaffid) THEN
    errorcode := 3; errormessage := format('审核人%s不存在，请使用有效的员工登录', coalesce(operatestaffid::text, '(空)')); RETURN;
  END IF;
  -- A staff member who has left keeps a row and may keep a right; he approves nothing.
  IF NOT kq_fn_isactivestaff(operatestaffid) THEN
    errorcode := 3; errormessage := format('审核人%s已离职，请使用在职员工登录后再审核', operatestaffid); RETURN;
  END IF;
  IF kq_fn_checkfunc(kq_fn_qmx7_approvefunckey(), operatestaffid) <> 0 THEN
    errorcode := 4; errormessage := format('审核人%s没有审核销售经理提成的权限', operatestaffid); RETURN;
  END IF;
  SELECT e.code, e.message INTO v_settingscode, v_settingsmessage FROM kq_fn_qmx7_commissionsettingserror() e;
  IF v_settingscode <> 0 THEN
    errorcode := 8; errormessage := v_settingsmessage; RETURN;
  END IF;
  PERFORM 1 FROM kq_tbl_sellmanagercommissiondetail d WHERE d.openbarcheckoutid IN (SELECT unnest(v_ids)) FOR UPDATE;
  v_unknown := kq_fn_qmx7_unknowndetailids(v_ids);
  IF v_unknown IS NOT NULL THEN
    errorcode := 5; errormessage := format('记录%s不存在，请重新查询后再审核', v_unknown); RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM kq_tbl_sellmanagercommissiondetail d
              WHERE d.openbarcheckoutid IN (SELECT unnest(v_ids)) AND d.checkstatus = 0 AND d.commissionrate IS NULL) THEN
    errorcode := 6; errormessage := '存在未设置提成比例的人员，不允许审核'; RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM kq_tbl_sellmanagercommissiondetail d
              WHERE d.openbarcheckoutid IN (SELECT unnest(v_ids)) AND d.checkstatus = 0
                AND (d.settingsversion = 0
                     OR NOT EXISTS (SELECT 1 FROM kq_tbl_qmx7_commissionday y
                                     WHERE y.businessdate = d.businessdate AND y.settingsversion >= v_version))) THEN
    errorcode := 7; errormessage := '提成设置或开台数据已变更，请重新查询后再审核'; RETURN;
  END IF;
  WITH approved AS (
    UPDATE kq_tbl_sellmanagercommissiondetail d
       SET checkstatus = 1, checkstaffid = operatestaffid, checktime = localtimestamp
     WHERE d.openbarcheckoutid IN (SELECT unnest(v_ids)) AND d.checkstatus = 0
    RETURNING d.openbarcheckoutid, d.sellmanagerid, d.realcommissionmoney
  ), payouts AS (
    INSERT INTO kq_tbl_qmx7_commissionpayout (openbarcheckoutid, staffid, paymoney, operatestaffid)
    SELECT a.openbarcheckoutid, a.sellmanagerid, a.realcommissionmoney, operatestaffid FROM approved a
  )
  INSERT INTO kq_tbl_qmx7_commissionupload (openbarcheckoutid)
  SELECT a.openbarcheckoutid FROM approved a;
END $$;

-- The queue follows the status of the upload records, whoever changes it: a record enters
-- when it becomes queued (those of one statement in checkout order) and leaves when it stops
-- being queued (or goes). Each queue entry is found by its key, whatever the statement that
-- changed the records.
CREATE FUNCTION kq_tr_uploadqueued() RETURNS trigger
LANGUAGE plpgsql SET enable_hashjoin = off SET enable_mergejoin = off AS $$
DECLARE
  v_left bigint[];
  v_entered bigint[];
BEGIN
  IF TG_OP = 'DELETE' THEN
    SELECT array_agg(o.openbarcheckoutid) INTO v_left FROM old_rows o;
  ELSE
    SELECT array_agg(n.openbarcheckoutid) FILTER (WHERE n.uploadstatus <> 0),
           array_agg(n.openbarcheckoutid ORDER BY n.openbarcheckoutid) FILTER (WHERE n.uploadstatus = 0)
      INTO v_left, v_entered
      FROM new_rows n;
  END IF;
  IF v_left IS NOT NULL THEN
    DELETE FROM kq_tbl_qmx7_commissionuploadqueue q
     USING unnest(v_left) AS x(id) WHERE q.openbarcheckoutid = x.id;
  END IF;
  IF v_entered IS NOT NULL THEN
    INSERT INTO kq_tbl_qmx7_commissionuploadqueue (openbarcheckoutid)
    SELECT x.id FROM unnest(v_entered) WITH ORDINALITY AS x(id, ord)
     WHERE NOT EXISTS (SELECT 1 FROM kq_tbl_qmx7_commissionuploadqueue q WHERE q.openbarcheckoutid = x.id)
     ORDER BY x.ord;
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER queued_insert AFTER INSERT ON kq_tbl_qmx7_commissionupload
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_uploadqueued();
CREATE TRIGGER queued_update AFTER UPDATE ON kq_tbl_qmx7_commissionupload
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_uploadqueued();
CREATE TRIGGER queued_delete AFTER DELETE ON kq_tbl_qmx7_commissionupload
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_uploadqueued();
CREATE FUNCTION kq_tr_uploademptied() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  TRUNCATE kq_tbl_qmx7_commissionuploadqueue;
  RETURN NULL;
END $$;
CREATE TRIGGER queued_truncate AFTER TRUNCATE ON kq_tbl_qmx7_commissionupload
  FOR EACH STATEMENT EXECUTE FUNCTION kq_tr_uploademptied();

-- The uploader's next batch: up to batchsize queued records in queue order, locked for the
-- uploader's transaction until it reports them (records another uploader holds are skipped,
-- so that two never send the same one at once), with the code the venue reports under.
-- The readable records come as one array per column, all in the same order, for the head
-- office to take as they are; a record whose approved row, checkout or manager cannot be
-- read comes with the reason instead. Each record is read by its keys: planned for a batch
-- of unknown size, the statement hashed the whole commission table and took four times as
-- long.
CREATE FUNCTION kq_fn_qmx7_commissionuploadbatch(batchsize int)
RETURNS TABLE (venuecode text,
               openbarcheckoutids bigint[], openbarcheckoutvouchers text[], businessdates date[],
               sellmanagerids int[], sellmanagernames text[], performancemoneys numeric[],
               commissionrates numeric[], commissionmoneys numeric[], realcommissionmoneys numeric[],
               checkstaffids int[], checktimes timestamp[],
               unreadableids bigint[], unreadablereasons text[])
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = dbo, pg_temp
SET enable_hashjoin = off SET enable_mergejoin = off AS $$
  WITH claimed AS MATERIALIZED (
    SELECT q.queueid, q.openbarcheckoutid
      FROM kq_tbl_qmx7_commissionuploadqueue q
     ORDER BY q.queueid
     LIMIT greatest(coalesce(batchsize, 0), 0)
       FOR UPDATE SKIP LOCKED
  ), record AS MATERIALIZED (
    SELECT c.queueid, c.openbarcheckoutid, k.openbarcheckoutvoucher, d.businessdate, d.sellmanagerid,
           s.staffname, d.performancemoney, d.commissionrate, d.commissionmoney, d.realcommissionmoney,
           d.checkstaffid, d.checktime,
           CASE WHEN d.openbarcheckoutid IS NULL THEN '门店无法读取该记录：提成明细不存在'
                WHEN d.checkstatus <> 1 OR d.checktime IS NULL THEN '门店无法读取该记录：提成明细未审核'
                WHEN k.openbarcheckoutid IS NULL THEN '门店无法读取该记录：开台记录不存在'
                WHEN s.staffid IS NULL THEN format('门店无法读取该记录：销售经理%s不存在', d.sellmanagerid)
           END AS unreadable
      FROM claimed c
      LEFT JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = c.openbarcheckoutid
      LEFT JOIN kq_tbl_openbarcheckout k ON k.openbarcheckoutid = c.openbarcheckoutid
      LEFT JOIN kq_tbl_staff s ON s.staffid = d.sellmanagerid
  ), readable AS MATERIALIZED (
    SELECT * FROM record r WHERE r.unreadable IS NULL ORDER BY r.queueid
  ), unreadable AS MATERIALIZED (
    SELECT * FROM record r WHERE r.unreadable IS NOT NULL ORDER BY r.queueid
  )
  SELECT coalesce((SELECT v.venuecode FROM kq_tbl_venueinfo v), ''),
         ARRAY(SELECT r.openbarcheckoutid FROM readable r),
         ARRAY(SELECT r.openbarcheckoutvoucher FROM readable r),
         ARRAY(SELECT r.businessdate FROM readable r),
         ARRAY(SELECT r.sellmanagerid FROM readable r),
         ARRAY(SELECT r.staffname FROM readable r),
         ARRAY(SELECT r.performancemoney FROM readable r),
         ARRAY(SELECT r.commissionrate FROM readable r),
         ARRAY(SELECT r.commissionmoney FROM readable r),
         ARRAY(SELECT r.realcommissionmoney FROM readable r),
         ARRAY(SELECT r.checkstaffid FROM readable r),
         ARRAY(SELECT r.checktime FROM readable r),
         ARRAY(SELECT r.openbarcheckoutid FROM unreadable r),
         ARRAY(SELECT r.unreadable FROM unreadable r)
$$;

-- The longest failure reason a record keeps.
CREATE FUNCTION kq_fn_qmx7_uploadreasonlimit() RETURNS int
  LANGUAGE sql IMMUTABLE
  RETURN 1000;

-- The uploader reports the outcome of a batch: for each queued record, uploaded, or failed
-- with its reason (which the failure list shows). Parallel arrays, one element per record.
-- Every record must be queued; any refusal changes nothing. The records are found by their
-- keys, whatever the planner thinks of the arrays' length (it hashed every upload record).
CREATE PROCEDURE kq_hv_qmx7_commissionuploadresult(
  openbarcheckoutids bigint[] DEFAULT NULL,
  succeeded boolean[] DEFAULT NULL,
  failreasons text[] DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp
SET enable_hashjoin = off SET enable_mergejoin = off AS $$
DECLARE
  v_count int := coalesce(cardinality(openbarcheckoutids), 0);
  v_updated int;
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF openbarcheckoutids IS NULL OR succeeded IS NULL OR failreasons IS NULL
     OR cardinality(succeeded) <> v_count OR cardinality(failreasons) <> v_count THEN
    errorcode := 2; errormessage := '上传结果不完整：记录编号、是否成功和失败原因须一一对应'; RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM unnest(openbarcheckoutids, succeeded) AS r(id, ok) WHERE r.id IS NULL OR r.ok IS NULL) THEN
    errorcode := 2; errormessage := '上传结果不完整：记录编号和是否成功不能为空'; RETURN;
  END IF;
  IF (SELECT count(DISTINCT r.id) FROM unnest(openbarcheckoutids) AS r(id)) <> v_count THEN
    errorcode := 3; errormessage := '上传结果中同一记录出现多次'; RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM unnest(succeeded, failreasons) AS r(ok, reason)
              WHERE NOT r.ok AND (btrim(coalesce(r.reason, '')) = ''
                                  OR length(r.reason) > kq_fn_qmx7_uploadreasonlimit())) THEN
    errorcode := 4;
    errormessage := format('上传失败的记录须有失败原因，且不超过%s字', kq_fn_qmx7_uploadreasonlimit());
    RETURN;
  END IF;
  -- Only queued records change; when any is not queued, the block undoes the others.
  BEGIN
    UPDATE kq_tbl_qmx7_commissionupload u
       SET uploadstatus = CASE WHEN r.ok THEN 1 ELSE 2 END,
           attemptcount = u.attemptcount + 1,
           failreason = CASE WHEN r.ok THEN '' ELSE r.reason END,
           lastattemptat = localtimestamp,
           uploadedat = CASE WHEN r.ok THEN localtimestamp END
      FROM unnest(openbarcheckoutids, succeeded, failreasons) AS r(id, ok, reason)
     WHERE u.openbarcheckoutid = r.id AND u.uploadstatus = 0;
    GET DIAGNOSTICS v_updated = ROW_COUNT;
    IF v_updated <> v_count THEN
      RAISE EXCEPTION USING ERRCODE = 'KQ001';
    END IF;
  EXCEPTION WHEN SQLSTATE 'KQ001' THEN
    errorcode := 1;
    errormessage := format('记录%s不在上传队列中', kq_fn_qmx7_idsformessage(ARRAY(
      SELECT r.id FROM unnest(openbarcheckoutids) AS r(id)
       WHERE NOT EXISTS (SELECT 1 FROM kq_tbl_qmx7_commissionupload u
                          WHERE u.openbarcheckoutid = r.id AND u.uploadstatus = 0)
       ORDER BY r.id)));
  END;
END $$;

-- Puts failed upload records back in the queue, so that they leave the failure list.
-- Called without an operator: the operator is the staff member the session names, who
-- must be active and hold the right of the button that opens the failure list (code 4).
CREATE PROCEDURE kq_hv_qmx7_sellmanagercommissiondetailreupbatch(
  openbarcheckoutidstr text DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
DECLARE
  v_ids bigint[];
  v_notfailed text;
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF coalesce(openbarcheckoutidstr, '') = '' THEN
    errorcode := 1; errormessage := '请选择要重新上传的记录'; RETURN;
  END IF;
  errormessage := kq_fn_operatorerror(kq_fn_sessionstaff(), kq_fn_qmx7_uploadfailurefunckey(), '上传失败查询');
  IF errormessage IS NOT NULL THEN
    errorcode := 4; RETURN;
  END IF;
  errormessage := '';
  v_ids := kq_fn_qmx7_parseidlist(openbarcheckoutidstr);
  IF v_ids IS NULL THEN
    errorcode := 2;
    errormessage := '重传记录编号格式不正确：应为每个编号后跟“|”，如11|12|13|';
    exceptmessage := left(openbarcheckoutidstr, 200);
    RETURN;
  END IF;
  PERFORM 1 FROM kq_tbl_qmx7_commissionupload u WHERE u.openbarcheckoutid IN (SELECT unnest(v_ids)) FOR UPDATE;
  v_notfailed := kq_fn_qmx7_idsformessage(ARRAY(
    SELECT i FROM unnest(v_ids) AS x(i)
     WHERE NOT EXISTS (SELECT 1 FROM kq_tbl_qmx7_commissionupload u
                        WHERE u.openbarcheckoutid = x.i AND u.uploadstatus = 2)
     ORDER BY i));
  IF v_notfailed IS NOT NULL THEN
    errorcode := 3; errormessage := format('记录%s不是上传失败的记录，请重新查询后再重传', v_notfailed); RETURN;
  END IF;
  UPDATE kq_tbl_qmx7_commissionupload u
     SET uploadstatus = 0, failreason = '', queuedat = localtimestamp
   WHERE u.openbarcheckoutid IN (SELECT unnest(v_ids));
END $$;
