-- Generator of checkouts and of the commission settings of the demo venue, as
-- procedures of this session only (pg_temp). Deterministic: the same arguments give
-- the same data, drawn from hashes of the row numbers.

-- A pseudo-random non-negative integer for a key and a salt.
CREATE FUNCTION pg_temp.kq_rand(key bigint, salt int) RETURNS int
  LANGUAGE sql IMMUTABLE
  RETURN (hashint8(key * 1000003 + salt)::bigint & 2147483647)::int;

-- `total` checkouts spread evenly over the business days first_day to last_day, with
-- ids from first_id, each with 3 to 7 lines; the totals of a checkout are those of
-- its lines, its room and its service charge.
CREATE PROCEDURE pg_temp.kq_generate_checkouts(first_day date, last_day date, total int, first_id bigint)
LANGUAGE plpgsql AS $$
DECLARE
  v_days int := last_day - first_day + 1;
BEGIN
  CREATE TEMP TABLE gen_products ON COMMIT DROP AS
    SELECT row_number() OVER (PARTITION BY k.kind ORDER BY m.materialid) AS n, k.kind,
           m.materialid, m.price, m.costprice
      FROM kq_tbl_material m
     CROSS JOIN LATERAL (SELECT left(m.materialsortid::text, 1)::int AS kind) k
     WHERE m.sorttype = 1 AND m.status = 0;
  CREATE TEMP TABLE gen_kinds ON COMMIT DROP AS
    SELECT kind, count(*)::int AS products FROM gen_products GROUP BY kind;

  CREATE TEMP TABLE gen_checkouts ON COMMIT DROP AS
    SELECT first_id + i - 1 AS id,
           first_day + ((i - 1) * v_days / total)::int AS businessdate,
           (ARRAY[1001, 1001, 1002, 1002, 1003, 1004, 1005, 1005, 1006, 1007, 1008, 1003])
             [1 + pg_temp.kq_rand(i, 1) % 12] AS manager,
           1 + pg_temp.kq_rand(i, 2) % 24 AS room,
           pg_temp.kq_rand(i, 3) % 480 AS checkoutminute,
           90 + pg_temp.kq_rand(i, 4) % 180 AS stayminutes,
           2 + pg_temp.kq_rand(i, 5) % 10 AS guests,
           (ARRAY[0, 0, 0, 5, 10])[1 + pg_temp.kq_rand(i, 6) % 5] AS discountpercent,
           3 + pg_temp.kq_rand(i, 7) % 5 AS lines
      FROM generate_series(1, total) AS i;

  CREATE TEMP TABLE gen_picks ON COMMIT DROP AS
    SELECT c.id, c.id * 16 + j AS linekey,
           CASE WHEN pg_temp.kq_rand(c.id * 16 + j, 12) % 10 < 6 THEN 1
                WHEN pg_temp.kq_rand(c.id * 16 + j, 12) % 10 < 9 THEN 2
                ELSE 3 END AS kind
      FROM gen_checkouts c
     CROSS JOIN LATERAL generate_series(1, c.lines) AS j;
  ANALYZE gen_products; ANALYZE gen_kinds; ANALYZE gen_checkouts; ANALYZE gen_picks;

  CREATE TEMP TABLE gen_lines ON COMMIT DROP AS
    SELECT k.id, p.kind, p.materialid, q.quantity, p.price,
           p.price * q.quantity AS money, p.costprice * q.quantity AS costmoney,
           CASE WHEN pg_temp.kq_rand(k.linekey, 11) % 100 < 8 THEN 1 ELSE 0 END AS giftflag
      FROM (SELECT g.*, 1 + pg_temp.kq_rand(g.linekey, 13) % gk.products AS n
              FROM gen_picks g JOIN gen_kinds gk ON gk.kind = g.kind) k
      JOIN gen_products p ON p.kind = k.kind AND p.n = k.n
     CROSS JOIN LATERAL (SELECT CASE k.kind WHEN 1 THEN 1 + pg_temp.kq_rand(k.linekey, 14) % 3
                                            WHEN 2 THEN 1 + pg_temp.kq_rand(k.linekey, 14) % 2
                                            ELSE 1 END AS quantity) q;
  ANALYZE gen_lines;

  INSERT INTO kq_tbl_openbarcheckout (openbarcheckoutid, openbarcheckoutvoucher, deptid, roomname,
         sellmanagerid, businessdate, opentime, checkouttime, guestcount, roomfee, drinkmoney,
         foodmoney, servicemoney, discountmoney, giftmoney, consumemoney, receivedmoney)
  SELECT c.id,
         'KT' || to_char(c.businessdate, 'YYYYMMDD') || lpad(c.id::text, 7, '0'),
         s.deptid,
         CASE WHEN c.room <= 8 THEN 'A' WHEN c.room <= 16 THEN 'B' WHEN c.room <= 22 THEN 'V' ELSE 'S' END
           || lpad(c.room::text, 2, '0'),
         c.manager, c.businessdate,
         c.businessdate + time '20:00' + make_interval(mins => c.checkoutminute - c.stayminutes),
         c.businessdate + time '20:00' + make_interval(mins => c.checkoutminute),
         c.guests, t.roomfee, t.drinks, t.food, t.service, t.discount, t.gifts,
         t.consume, t.consume - t.discount
    FROM gen_checkouts c
    JOIN kq_tbl_staff s ON s.staffid = c.manager
    JOIN (SELECT l.id,
                 coalesce(sum(l.money) FILTER (WHERE l.kind = 1 AND l.giftflag = 0), 0) AS drinks,
                 coalesce(sum(l.money) FILTER (WHERE l.kind = 2 AND l.giftflag = 0), 0) AS food,
                 coalesce(sum(l.money) FILTER (WHERE l.kind = 3 AND l.giftflag = 0), 0) AS servicelines,
                 coalesce(sum(l.money) FILTER (WHERE l.giftflag = 1), 0) AS gifts
            FROM gen_lines l GROUP BY l.id) a ON a.id = c.id
   CROSS JOIN LATERAL (SELECT CASE WHEN c.room <= 8 THEN 288 WHEN c.room <= 16 THEN 488
                                   WHEN c.room <= 22 THEN 688 ELSE 1288 END::numeric AS roomfee) r
   CROSS JOIN LATERAL (SELECT a.servicelines + round((a.drinks + a.food) * 0.1, 2) AS service) sv
   CROSS JOIN LATERAL (SELECT r.roomfee, a.drinks, a.food, sv.service, a.gifts,
                              r.roomfee + a.drinks + a.food + sv.service AS consume,
                              round((r.roomfee + a.drinks + a.food + sv.service) * c.discountpercent / 100, 0)
                                AS discount) t;

  INSERT INTO kq_tbl_openbarcheckoutdetail (openbarcheckoutid, materialid, quantity, price, money, costmoney, giftflag)
  SELECT l.id, l.materialid, l.quantity, l.price, l.money, l.costmoney, l.giftflag
    FROM gen_lines l ORDER BY l.id;
END $$;

-- The commission settings of the venue: the commodity deduction set (imported
-- spirits and beers deduct their cost plus 5 percent of their price), three
-- performance items and the rates of six of the eight sales managers.
CREATE PROCEDURE pg_temp.kq_load_commission_settings()
LANGUAGE plpgsql AS $$
DECLARE
  v_code int; v_message text; v_except text;
  v_setid int;
  v_itemid int;
  v_item record;
BEGIN
  -- The venue's manager sets them up, as the deduction dialog's session names him.
  PERFORM set_config('commission.staff_id', '2003', true);
  CALL kq_hv_setwinecommisiongroup(-1, '商品扣减项', 0, 0, '销售经理业绩', '', '', '192.168.1.10', 8,
                                   v_code, v_message, v_except, 99);
  SELECT commisionsetid INTO v_setid FROM kq_tbl_winecommisionset WHERE commisionsign = 99;
  UPDATE kq_tbl_winecommisionset
     SET formula = '[CostMoney]+[Money]*0.05', cformula = '[成本金额] + [金额] *  0.05 '
   WHERE commisionsetid = v_setid;
  CALL kq_hv_setwinecommision(0, -1, 11, v_setid, 1, 0, 0, 2003, '192.168.1.10', 8, v_code, v_message, v_except, 99);
  FOR v_item IN SELECT m.materialid FROM kq_tbl_material m WHERE m.materialsortid = 122 AND m.materialpy LIKE '%YD' LOOP
    CALL kq_hv_setwinecommision(0, v_item.materialid, -1, v_setid, 0, 0, 0, 2003, '192.168.1.10', 8,
                                v_code, v_message, v_except, 99);
  END LOOP;

  FOR v_item IN SELECT * FROM (VALUES
      ('酒水业绩', '[DrinkMoney]-[WineCommision_' || v_setid || ']', '[酒水金额] - [商品扣减项]'),
      ('房费业绩', '[RoomFee]*0.5', '[房费] *  0.5 '),
      ('食品业绩', '[FoodMoney]*0.3', '[食品金额] *  0.3 ')) t(name, formula, cformula)
  LOOP
    v_itemid := -1;
    CALL kq_hv_qmx7_setopenbarcommisiongroup(v_itemid, v_item.name, v_item.formula, v_item.cformula,
                                             2003, '192.168.1.10', 8, v_code, v_message, v_except);
    IF v_code <> 0 THEN
      RAISE EXCEPTION 'performance item %: %', v_item.name, v_message;
    END IF;
  END LOOP;

  INSERT INTO kq_tbl_qmx7_staffcommissionrate (staffid, commissionrate) VALUES
    (1001, 5.00), (1002, 4.50), (1003, 3.00), (1004, 6.00), (1005, 2.50), (1006, 4.00);
END $$;

-- Computes the commission of every checkout, corrects a few real commissions, approves
-- the rows of the business days up to approve_until (as the accountant 2002 would, on
-- the module's login role module_role), and lets the head office take the uploads: a few
-- of them fail.
CREATE PROCEDURE pg_temp.kq_settle(first_day date, last_day date, approve_until date, failures int,
                                   module_role text)
LANGUAGE plpgsql AS $$
DECLARE
  v_code int; v_message text; v_except text;
  v_ids text;
  v_uploaded bigint[];
  v_succeeded boolean[];
  v_reasons text[];
BEGIN
  CALL kq_hv_qmx7_computecommission(first_day, last_day, v_code, v_message);
  IF v_code <> 0 THEN
    RAISE EXCEPTION 'computation: %', v_message;
  END IF;

  PERFORM set_config('role', module_role, true);
  PERFORM set_config('commission.machine_ip', '192.168.1.21', true);
  PERFORM set_config('commission.staff_id', '2002', true);
  UPDATE kq_tbl_sellmanagercommissiondetail d
     SET realcommissionmoney = round(d.commissionmoney * 0.9, 2)
   WHERE d.commissionrate IS NOT NULL AND pg_temp.kq_rand(d.openbarcheckoutid, 21) % 40 = 0;

  SELECT string_agg(d.openbarcheckoutid::text || '|', '' ORDER BY d.openbarcheckoutid) INTO v_ids
    FROM kq_tbl_sellmanagercommissiondetail d
   WHERE d.businessdate <= approve_until AND d.commissionrate IS NOT NULL;
  IF v_ids IS NOT NULL THEN
    CALL kq_hv_qmx7_sellmanagercommissiondetailcheckbatch(v_ids, 2002, v_code, v_message, v_except);
    IF v_code <> 0 THEN
      RAISE EXCEPTION 'approval: %', v_message;
    END IF;
  END IF;

  PERFORM set_config('role', 'none', true);

  -- The failures carry the reasons the uploader writes: the head office out of reach or
  -- not answering in time, and its refusals from before it knew the venue's login and a manager.
  SELECT array_agg(r.openbarcheckoutid ORDER BY r.openbarcheckoutid), array_agg(NOT r.fails ORDER BY r.openbarcheckoutid),
         array_agg(CASE WHEN NOT r.fails THEN ''
                        ELSE (ARRAY['总部在30秒内未应答（已重试3次）',
                                    '总部无法连接（已重试3次）：connection to server at "10.0.8.2", port 5432 failed: '
                                      'Connection refused Is the server running on that host and accepting TCP/IP connections?',
                                    '总部拒绝：登录headoffice_sh0021未在总部登记为门店的上传登录',
                                    format('总部拒收：销售经理%s（%s）未在总部登记', r.sellmanagerid, r.staffname)])
                             [1 + pg_temp.kq_rand(r.openbarcheckoutid, 23) % 4] END
                   ORDER BY r.openbarcheckoutid)
    INTO v_uploaded, v_succeeded, v_reasons
    FROM (SELECT u.openbarcheckoutid, d.sellmanagerid, s.staffname,
                 row_number() OVER (ORDER BY pg_temp.kq_rand(u.openbarcheckoutid, 22)) <= failures AS fails
            FROM kq_tbl_qmx7_commissionupload u
            JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = u.openbarcheckoutid
            JOIN kq_tbl_staff s ON s.staffid = d.sellmanagerid
           WHERE u.uploadstatus = 0) r;
  IF v_uploaded IS NOT NULL THEN
    CALL kq_hv_qmx7_commissionuploadresult(v_uploaded, v_succeeded, v_reasons, v_code, v_message, v_except);
    IF v_code <> 0 THEN
      RAISE EXCEPTION 'upload results: %', v_message;
    END IF;
  END IF;
  UPDATE kq_tbl_qmx7_commissionpayout p SET paystatus = 1, paidat = p.createdat + interval '1 hour'
    FROM kq_tbl_qmx7_commissionupload u
   WHERE u.openbarcheckoutid = p.openbarcheckoutid AND u.uploadstatus = 1;
END $$;
