-- Receiving a venue's batch of approved commissions.

-- The most records one batch may hold, and the longest text a record may carry.
CREATE FUNCTION headoffice.batch_limit() RETURNS int LANGUAGE sql IMMUTABLE RETURN 10000;
CREATE FUNCTION headoffice.text_limit() RETURNS int LANGUAGE sql IMMUTABLE RETURN 100;

-- An amount the head office keeps: at most two decimals, below 10^12 either way.
CREATE FUNCTION headoffice.is_amount(amount numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE
  RETURN abs(amount) < 1e12 AND amount = round(amount, 2);

-- The head office's own checks of one record: why it refuses the record, or null. Stable
-- as the texts it formats are, so that a statement takes it in line instead of calling it
-- once per record.
CREATE FUNCTION headoffice.record_refusal(
  voucher text, businessdate date, managerid int, managername text, performance numeric,
  rate numeric, commission numeric, realcommission numeric, checkstaffid int,
  checktime timestamp, managerknown boolean) RETURNS text
  LANGUAGE sql STABLE
  RETURN CASE
    WHEN voucher IS NULL OR businessdate IS NULL OR managerid IS NULL OR managername IS NULL
         OR performance IS NULL OR rate IS NULL OR commission IS NULL OR realcommission IS NULL
         OR checkstaffid IS NULL OR checktime IS NULL
      THEN '记录不完整：' || concat_ws('、',
             CASE WHEN voucher IS NULL THEN '开台单号' END,
             CASE WHEN businessdate IS NULL THEN '营业日' END,
             CASE WHEN managerid IS NULL OR managername IS NULL THEN '销售经理' END,
             CASE WHEN performance IS NULL THEN '业绩' END,
             CASE WHEN rate IS NULL THEN '提成比例' END,
             CASE WHEN commission IS NULL THEN '提成' END,
             CASE WHEN realcommission IS NULL THEN '实际提成' END,
             CASE WHEN checkstaffid IS NULL OR checktime IS NULL THEN '审核' END) || '为空'
    WHEN length(voucher) > headoffice.text_limit() OR length(managername) > headoffice.text_limit()
      THEN format('开台单号和销售经理姓名不能超过%s字', headoffice.text_limit())
    WHEN NOT managerknown
      THEN format('销售经理%s（%s）未在总部登记', managerid, managername)
    WHEN NOT (rate >= 0 AND rate <= 100 AND rate = round(rate, 2))
      THEN format('提成比例%s应在0到100之间，至多两位小数', rate)
    WHEN NOT (headoffice.is_amount(performance) AND headoffice.is_amount(commission)
              AND headoffice.is_amount(realcommission))
      THEN '业绩和提成金额应至多两位小数，且绝对值小于10^12'
    WHEN commission < 0 OR realcommission < 0
      THEN '提成和实际提成不能为负数'
  END;

-- What differs between the record the head office holds and the same record sent again:
-- empty when the figures are the same (stable, to be taken in line as the checks are).
CREATE FUNCTION headoffice.figure_differences(
  held headoffice.commission, voucher text, businessdate date, managerid int,
  performance numeric, rate numeric, commission numeric, realcommission numeric) RETURNS text
  LANGUAGE sql STABLE
  RETURN concat_ws('，',
    CASE WHEN held.openbarcheckoutvoucher <> voucher
         THEN format('开台单号 总部%s 本次%s', held.openbarcheckoutvoucher, voucher) END,
    CASE WHEN held.businessdate <> businessdate
         THEN format('营业日 总部%s 本次%s', held.businessdate, businessdate) END,
    CASE WHEN held.sellmanagerid <> managerid
         THEN format('销售经理 总部%s 本次%s', held.sellmanagerid, managerid) END,
    CASE WHEN held.performancemoney <> performance
         THEN format('业绩 总部%s 本次%s', held.performancemoney, performance) END,
    CASE WHEN held.commissionrate <> rate
         THEN format('提成比例 总部%s 本次%s', held.commissionrate, rate) END,
    CASE WHEN held.commissionmoney <> commission
         THEN format('提成 总部%s 本次%s', held.commissionmoney, commission) END,
    CASE WHEN held.realcommissionmoney <> realcommission
         THEN format('实际提成 总部%s 本次%s', held.realcommissionmoney, realcommission) END);

-- Takes one batch of a venue's approved commissions, the records as parallel arrays (one
-- element per record, in the same order), in the transaction of the call, and answers
-- each record: 'stored', 'held' (the head office holds it already with the same
-- figures: a record sent twice is kept once) or 'refused' with the reason (an unknown
-- manager, an incomplete or impossible record, or one held with other figures, which is
-- never written over). Every refusal is logged. A batch whose arrays do not match, that
-- holds an id twice or none, or whose venue is not that of the session's login
-- (headoffice.uploader_login) is an error: nothing is taken.
CREATE FUNCTION headoffice.receive_commissions(
  p_venuecode text, p_ids bigint[], p_vouchers text[], p_businessdates date[],
  p_managerids int[], p_managernames text[], p_performances numeric[], p_rates numeric[],
  p_commissions numeric[], p_realcommissions numeric[], p_checkstaffids int[],
  p_checktimes timestamp[])
RETURNS TABLE (openbarcheckoutid bigint, outcome text, reason text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = headoffice, pg_temp AS $$
#variable_conflict use_column
DECLARE
  v_count int := coalesce(cardinality(p_ids), 0);
  v_storedids bigint[];
  v_venueoflogin text;
BEGIN
  IF p_venuecode IS NULL OR p_ids IS NULL
     OR EXISTS (SELECT 1 FROM unnest(ARRAY[cardinality(p_vouchers), cardinality(p_businessdates),
                                          cardinality(p_managerids), cardinality(p_managernames),
                                          cardinality(p_performances), cardinality(p_rates),
                                          cardinality(p_commissions), cardinality(p_realcommissions),
                                          cardinality(p_checkstaffids), cardinality(p_checktimes)]) AS n(c)
                 WHERE n.c IS DISTINCT FROM v_count) THEN
    RAISE EXCEPTION '批次不完整：门店编码和各列须齐全，各列的记录数须相同' USING ERRCODE = '22023';
  END IF;
  -- The venue is the login's, whatever code the caller names (session_user: the login, not
  -- this function's owner).
  SELECT l.venuecode INTO v_venueoflogin FROM headoffice.uploader_login l WHERE l.loginrole = session_user;
  IF v_venueoflogin IS NULL THEN
    RAISE EXCEPTION '登录%未在总部登记为门店的上传登录', session_user USING ERRCODE = '42501';
  ELSIF v_venueoflogin <> p_venuecode THEN
    RAISE EXCEPTION '登录%不属于门店%（总部登记它属于门店%）', session_user, p_venuecode, v_venueoflogin
      USING ERRCODE = '42501';
  END IF;
  IF v_count > headoffice.batch_limit() THEN
    RAISE EXCEPTION '批次过大：%条，一次至多%条', v_count, headoffice.batch_limit() USING ERRCODE = '54000';
  END IF;
  IF (SELECT count(DISTINCT i) FROM unnest(p_ids) AS u(i)) <> v_count
     OR array_position(p_ids, NULL) IS NOT NULL THEN
    RAISE EXCEPTION '批次中的记录编号须不为空且各不相同' USING ERRCODE = '22023';
  END IF;

  -- The records that pass the checks are stored, unless held already.
  WITH stored AS (
    INSERT INTO headoffice.commission AS c
           (venuecode, openbarcheckoutid, openbarcheckoutvoucher, businessdate, sellmanagerid,
            sellmanagername, performancemoney, commissionrate, commissionmoney, realcommissionmoney,
            checkstaffid, checktime)
    SELECT p_venuecode, i.id, i.voucher, i.businessdate, i.managerid, i.managername, i.performance,
           i.rate, i.commission, i.realcommission, i.checkstaffid, i.checktime
      FROM unnest(p_ids, p_vouchers, p_businessdates, p_managerids, p_managernames, p_performances,
                  p_rates, p_commissions, p_realcommissions, p_checkstaffids, p_checktimes)
             AS i(id, voucher, businessdate, managerid, managername, performance, rate, commission,
                  realcommission, checkstaffid, checktime)
      LEFT JOIN headoffice.manager m ON m.venuecode = p_venuecode AND m.staffid = i.managerid
     WHERE headoffice.record_refusal(i.voucher, i.businessdate, i.managerid, i.managername,
                                     i.performance, i.rate, i.commission, i.realcommission,
                                     i.checkstaffid, i.checktime, m.staffid IS NOT NULL) IS NULL
    ON CONFLICT (venuecode, openbarcheckoutid) DO NOTHING
    RETURNING c.openbarcheckoutid)
  SELECT coalesce(array_agg(s.openbarcheckoutid), '{}') INTO v_storedids FROM stored s;

  IF cardinality(v_storedids) = v_count THEN
    RETURN QUERY SELECT i.id, 'stored'::text, ''::text
                   FROM unnest(p_ids) WITH ORDINALITY AS i(id, ord) ORDER BY i.ord;
    RETURN;
  END IF;

  -- Each of the others was refused by the checks, or is held already: with the same figures,
  -- or with others. A statement of its own, which sees the records another batch committed
  -- while this one waited for them at its insert.
  RETURN QUERY
  WITH answer AS (
    SELECT i.id, i.ord,
           CASE WHEN x.refusal IS NOT NULL THEN 'refused'
                WHEN s.id IS NOT NULL THEN 'stored'
                WHEN h.openbarcheckoutid IS NULL OR d.difference <> '' THEN 'refused'
                ELSE 'held' END AS outcome,
           CASE WHEN x.refusal IS NOT NULL THEN x.refusal
                WHEN s.id IS NOT NULL THEN ''
                WHEN h.openbarcheckoutid IS NULL THEN '总部未能保存该记录，请重新上传'
                WHEN d.difference <> '' THEN format('总部已有该记录且数额不同（%s），请与总部核对', d.difference)
                ELSE '' END AS reason
      FROM unnest(p_ids, p_vouchers, p_businessdates, p_managerids, p_managernames, p_performances,
                  p_rates, p_commissions, p_realcommissions, p_checkstaffids, p_checktimes)
             WITH ORDINALITY
             AS i(id, voucher, businessdate, managerid, managername, performance, rate, commission,
                  realcommission, checkstaffid, checktime, ord)
      LEFT JOIN headoffice.manager m ON m.venuecode = p_venuecode AND m.staffid = i.managerid
      LEFT JOIN unnest(v_storedids) AS s(id) ON s.id = i.id
      CROSS JOIN LATERAL (
        SELECT headoffice.record_refusal(i.voucher, i.businessdate, i.managerid, i.managername,
                                         i.performance, i.rate, i.commission, i.realcommission,
                                         i.checkstaffid, i.checktime, m.staffid IS NOT NULL) AS refusal) x
      LEFT JOIN LATERAL (
        SELECT c.* FROM headoffice.commission c
         WHERE c.venuecode = p_venuecode AND c.openbarcheckoutid = i.id
           AND s.id IS NULL AND x.refusal IS NULL) h ON true
      CROSS JOIN LATERAL (
        SELECT CASE WHEN h.openbarcheckoutid IS NOT NULL
                    THEN headoffice.figure_differences(h, i.voucher, i.businessdate, i.managerid,
                                                       i.performance, i.rate, i.commission,
                                                       i.realcommission)
               END AS difference) d
  ), logged AS (
    INSERT INTO headoffice.refusal (venuecode, openbarcheckoutid, reason)
    SELECT p_venuecode, a.id, a.reason FROM answer a WHERE a.outcome = 'refused'
  )
  SELECT a.id, a.outcome, a.reason FROM answer a ORDER BY a.ord;
END $$;
