-- Calculation items and the executable formulas built from them.
--
-- An executable formula is checked and turned into an SQL expression by
-- kq_fn_qmx7_translateformula, which accepts exactly this grammar:
--   expression := operand { ("+" | "-" | "*" | "/") operand }
--   operand    := number | "[" field "]" | "(" expression ")" | "NULLIF(" expression ",0)"
--   number     := digits [ "." [ digits ] ]
-- where field is a known calculation item of the formula's scope. Blanks between
-- tokens are ignored. A formula has at most 4,000 characters, and a number at most 10
-- digits before its point, so that it fits the columns that keep item values. The SQL
-- expression is assembled from fixed pieces only: a field becomes a column reference
-- from the item tables, a number its digits; no text of the formula is ever pasted into
-- SQL otherwise. Every divisor is guarded with NULLIF(...,0), also when the stored
-- formula lacks the guard, so a divisor of 0 gives null and never an error.
--
-- Scopes: 'checkout' (performance items: fields of a checkout, and the commodity
-- deduction items WineCommision_<set id>) evaluated with the checkout as c;
-- 'line' (deduction formulas: fields of a checkout line) evaluated with the line as l.

-- The set id of a commodity deduction item's field WineCommision_<set id> (any case, the
-- id without leading zeros), or null for any other text.
CREATE FUNCTION kq_fn_qmx7_deductionsetof(field text) RETURNS int
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN field ~* '^WineCommision_[1-9][0-9]{0,8}$'
              THEN substring(field FROM '[0-9]+$')::int END;

CREATE FUNCTION kq_fn_qmx7_fieldsql(field text, scope text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_column text;
  v_setid int;
BEGIN
  IF scope = 'checkout' THEN
    SELECT lower(b.itemfield::text) INTO v_column
      FROM kq_tbl_qmx7_commissionbaseitem b WHERE b.itemfield = field::citext;
    IF v_column IS NOT NULL THEN
      RETURN format('c.%I::numeric', v_column);
    END IF;
    v_setid := kq_fn_qmx7_deductionsetof(field);
    IF EXISTS (SELECT 1 FROM kq_tbl_winecommisionset s WHERE s.commisionsetid = v_setid) THEN
      RETURN format('coalesce((SELECT d.money FROM kq_deduction d WHERE d.openbarcheckoutid'
                    ' = c.openbarcheckoutid AND d.commisionsetid = %s), 0)', v_setid);
    END IF;
  ELSIF scope = 'line' THEN
    SELECT lower(b.itemfield::text) INTO v_column
      FROM kq_tbl_winecommisionbaseitem b WHERE b.itemfield = field::citext;
    IF v_column IS NOT NULL THEN
      RETURN format('l.%I::numeric', v_column);
    END IF;
  END IF;
  RETURN NULL;
END $$;

-- The translation of a formula: its SQL expression and the deduction sets it uses, or
-- the error message that says what is wrong where. One pass over the tokens, so the time
-- grows with the length of the formula and no more.
-- It stays one function: the loop carries the parser's state (what is expected next, the
-- open groups, the divisor guard) from token to token, which pieces would hand around.
CREATE FUNCTION kq_fn_qmx7_translateformula(formula text, scope text)
RETURNS TABLE (sqlexpr text, errormessage text, deductionsets int[])
LANGUAGE plpgsql STABLE AS $$
DECLARE
  c_maxlength constant int := 4000;
  c_maxdigits constant int := 10;
  v_text text := coalesce(formula, '');
  v_pos int := 1;                 -- position of the current token
  v_token text;
  v_out text[] := '{}';
  v_sets int[] := '{}';
  v_expect_operand boolean := true;
  v_guard_next boolean := false;  -- the operand that follows is a divisor
  v_groups text[] := '{}';        -- open groups: '(' plain, 'G' guarded by us, 'N' NULLIF
  v_depth int := 0;
  v_ch text;
  v_field text;
  v_piece text;
  v_error text;
BEGIN
  IF length(v_text) > c_maxlength THEN
    RETURN QUERY SELECT NULL::text,
      format('公式太长：最多%s个字符，当前%s个字符，请简化公式', c_maxlength, length(v_text)), NULL::int[];
    RETURN;
  END IF;
  IF btrim(v_text) = '' THEN
    RETURN QUERY SELECT NULL::text, '公式不能为空'::text, NULL::int[]; RETURN;
  END IF;
  FOR v_token IN
    SELECT m[1] FROM regexp_matches(v_text, '([ \t\r\n]+|\[[^][]*\]?|[0-9]+(?:\.[0-9]*)?|NULLIF\(|,0\)|.)', 'gi') AS m
  LOOP
    v_ch := left(v_token, 1);
    v_error := NULL;
    IF v_ch IN (' ', E'\t', E'\r', E'\n') THEN
      NULL;
    ELSIF v_ch = '[' OR v_ch ~ '[0-9]' OR v_ch = '(' OR upper(v_token) = 'NULLIF(' THEN
      IF NOT v_expect_operand THEN
        v_error := format('公式第%s个字符处缺少运算符：两个计算项或数值之间应有 + - * /', v_pos);
      ELSIF v_ch = '[' THEN
        IF right(v_token, 1) <> ']' OR length(v_token) = 1 THEN
          v_error := format('公式第%s个字符处的“[”没有对应的“]”', v_pos);
        ELSE
          v_field := substr(v_token, 2, length(v_token) - 2);
          v_piece := kq_fn_qmx7_fieldsql(v_field, scope);
          IF v_piece IS NULL THEN
            v_error := format('公式中的计算项“[%s]”不存在，请从计算项列表中选择', left(v_field, 50));
          ELSIF scope = 'checkout' AND kq_fn_qmx7_deductionsetof(v_field) IS NOT NULL THEN
            v_sets := v_sets || kq_fn_qmx7_deductionsetof(v_field);
          END IF;
        END IF;
      ELSIF v_ch ~ '[0-9]' THEN
        IF length(ltrim(split_part(v_token, '.', 1), '0')) > c_maxdigits THEN
          v_error := format('公式第%s个字符处的数值太大：小数点前最多%s位数字', v_pos, c_maxdigits);
        ELSE
          v_piece := v_token || '::numeric';
        END IF;
      ELSE
        -- An opening group: a bracket or NULLIF(. It stays an expected operand.
        v_depth := v_depth + 1;
        IF v_ch = '(' THEN
          v_groups[v_depth] := CASE WHEN v_guard_next THEN 'G' ELSE '(' END;
          v_out := v_out || CASE WHEN v_guard_next THEN 'NULLIF((' ELSE '(' END;
        ELSE
          v_groups[v_depth] := 'N';
          v_out := v_out || 'NULLIF('::text;
        END IF;
        v_guard_next := false;
        v_piece := NULL;
      END IF;
      IF v_error IS NULL AND v_piece IS NOT NULL THEN
        v_out := v_out || CASE WHEN v_guard_next THEN 'NULLIF(' || v_piece || ',0)' ELSE v_piece END;
        v_guard_next := false;
        v_expect_operand := false;
      END IF;
    ELSIF v_ch IN ('+', '-', '*', '/') THEN
      IF v_expect_operand THEN
        v_error := format('公式第%s个字符“%s”之前缺少计算项或数值', v_pos, v_ch);
      ELSE
        v_out := v_out || v_ch;
        v_guard_next := v_ch = '/';
        v_expect_operand := true;
      END IF;
    ELSIF v_ch = ')' OR v_token = ',0)' THEN
      IF v_expect_operand THEN
        v_error := format('公式第%s个字符处缺少计算项或数值：括号内不能为空或以运算符结束', v_pos);
      ELSIF v_depth = 0 THEN
        v_error := format('公式第%s个字符处多了右括号“)”', v_pos);
      ELSIF v_ch = ')' AND v_groups[v_depth] IN ('(', 'G') THEN
        v_out := v_out || CASE v_groups[v_depth] WHEN 'G' THEN '),0)' ELSE ')' END;
        v_depth := v_depth - 1;
      ELSIF v_ch = ',' AND v_groups[v_depth] = 'N' THEN
        v_out := v_out || ',0)'::text;
        v_depth := v_depth - 1;
      ELSE
        v_error := format('公式第%s个字符处括号不配对：“NULLIF(”应以“,0)”结束，“(”应以“)”结束', v_pos);
      END IF;
    ELSIF v_ch = '.' THEN
      v_error := format('公式第%s个字符处的小数点不正确：小数点应跟在数字后面，一个数值只能有一个小数点', v_pos);
    ELSE
      v_error := format('公式第%s个字符“%s”不允许：公式只能由[计算项]、数值、+ - * /、括号和NULLIF(…,0)组成',
                        v_pos, v_ch);
    END IF;
    IF v_error IS NOT NULL THEN
      RETURN QUERY SELECT NULL::text, v_error, NULL::int[]; RETURN;
    END IF;
    v_pos := v_pos + length(v_token);
  END LOOP;
  IF v_expect_operand THEN
    RETURN QUERY SELECT NULL::text, '公式不完整：应以计算项、数值或右括号结束'::text, NULL::int[]; RETURN;
  END IF;
  IF v_depth > 0 THEN
    RETURN QUERY SELECT NULL::text, format('公式少了%s个右括号', v_depth), NULL::int[]; RETURN;
  END IF;
  RETURN QUERY SELECT '(' || array_to_string(v_out, '') || ')', NULL::text,
                      ARRAY(SELECT DISTINCT u FROM unnest(v_sets) u ORDER BY u);
END $$;

-- The error message of a formula, or null when it is valid.
CREATE FUNCTION kq_fn_qmx7_formulaerror(formula text, scope text) RETURNS text
  LANGUAGE sql STABLE
  RETURN (SELECT t.errormessage FROM kq_fn_qmx7_translateformula(formula, scope) t);

-- Calculation items of the performance formulas; the commodity deduction item of the
-- deduction set (sign 99) comes first with ItemSign 0.
CREATE FUNCTION kq_fn_qmx7_getopencheckoutcommisionbaseitem()
RETURNS TABLE (itemname text, itemfield text, itemsign int)
LANGUAGE sql STABLE AS $$
  SELECT s.commisionsetname, 'WineCommision_' || s.commisionsetid, 0
    FROM kq_tbl_winecommisionset s WHERE s.commisionsign = 99
  UNION ALL
  SELECT b.itemname, b.itemfield::text, b.itemsign FROM kq_tbl_qmx7_commissionbaseitem b
$$;

CREATE PROCEDURE kq_hv_qmx7_getopencheckoutcommisionbaseitem(
  itemname text DEFAULT NULL,
  INOUT itemfield text DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  SELECT i.itemfield INTO itemfield
    FROM kq_fn_qmx7_getopencheckoutcommisionbaseitem() i WHERE i.itemname = btrim(coalesce($1, ''));
  IF itemfield IS NULL THEN
    itemfield := '';
    errorcode := 1;
    errormessage := format('计算项“%s”不存在，请从计算项列表中选择', left(coalesce($1, ''), 50));
  END IF;
END $$;

-- Calculation items of the deduction formula.
CREATE FUNCTION kq_fn_getwinecommisionbaseitem()
RETURNS TABLE (itemname text, itemfield text, itemsign int)
LANGUAGE sql STABLE AS $$
  SELECT b.itemname, b.itemfield::text, b.itemsign FROM kq_tbl_winecommisionbaseitem b ORDER BY b.itemsign
$$;

CREATE PROCEDURE kq_hv_getwinecommisionbaseitem(
  itemname text DEFAULT NULL,
  INOUT itemfield text DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  SELECT i.itemfield INTO itemfield
    FROM kq_fn_getwinecommisionbaseitem() i WHERE i.itemname = btrim(coalesce($1, ''));
  IF itemfield IS NULL THEN
    itemfield := '';
    errorcode := 1;
    errormessage := format('扣减计算项“%s”不存在，请从计算项列表中选择', left(coalesce($1, ''), 50));
  END IF;
END $$;

-- The display formula (CFormula) names the same tokens as the executable one, with the
-- items' names and blanks between them: at most four times the executable formula's
-- 4,000 characters.
CREATE FUNCTION kq_fn_qmx7_displayformulaerror(cformula text) RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN kq_fn_textlimiterror('显示公式', cformula, 16000);

-- A stored formula is checked whoever writes it: an invalid one is refused, and so is a
-- display formula over its limit. The check reads the venue's items, never tables of the
-- writer's session.
CREATE FUNCTION kq_tr_checkformula() RETURNS trigger
LANGUAGE plpgsql SET search_path = dbo, pg_temp AS $$
DECLARE
  v_error text := kq_fn_qmx7_displayformulaerror(NEW.cformula);
BEGIN
  IF v_error IS NOT NULL THEN
    RAISE EXCEPTION '%', v_error USING ERRCODE = 'check_violation';
  END IF;
  IF btrim(NEW.formula) <> '' THEN
    v_error := kq_fn_qmx7_formulaerror(NEW.formula, TG_ARGV[0]);
    IF v_error IS NOT NULL THEN
      RAISE EXCEPTION '%', v_error USING ERRCODE = 'check_violation';
    END IF;
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER checkformula BEFORE INSERT OR UPDATE OF formula, cformula ON kq_tbl_qmx7_openbarcommissionuserdefineitems
  FOR EACH ROW EXECUTE FUNCTION kq_tr_checkformula('checkout');
CREATE TRIGGER checkformula BEFORE INSERT OR UPDATE OF formula, cformula ON kq_tbl_winecommisionset
  FOR EACH ROW EXECUTE FUNCTION kq_tr_checkformula('line');

-- The deduction dialog stores its formula by a plain UPDATE of the set (the one write to
-- the table that the module's role may send itself): its operator is the staff member the
-- session names, who must be active and hold the right of the button that opens the
-- formula settings. The procedures, which run as the owner, check their operator
-- themselves.
CREATE FUNCTION kq_tr_setformulaoperator() RETURNS trigger
LANGUAGE plpgsql SET search_path = dbo, pg_temp AS $$
DECLARE
  v_error text := kq_fn_operatorerror(kq_fn_sessionstaff(), kq_fn_qmx7_settingsfunckey(), '提成公式设置');
BEGIN
  IF v_error IS NOT NULL THEN
    RAISE EXCEPTION '不能保存商品扣减项公式：%', v_error USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER setformulaoperator BEFORE UPDATE ON kq_tbl_winecommisionset
  FOR EACH STATEMENT WHEN (current_user <> kq_fn_ownerrole())
  EXECUTE FUNCTION kq_tr_setformulaoperator();

-- What a name of the settings may hold: the lists, the reports and the messages show
-- names of up to 50 characters.
CREATE FUNCTION kq_fn_qmx7_namemaxlength() RETURNS int
  LANGUAGE sql IMMUTABLE RETURN 50;

CREATE VIEW kq_v_qmx7_openbarcommissionuserdefineitems AS
  SELECT i.udfitemid, i.udfitemname, i.formula, i.cformula, i.operatorid, i.machineip,
         i.apptag, i.updatedatetime
    FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i
   ORDER BY i.udfitemid;

-- Creates (UDFItemID -1 or unknown to the caller as 0) or changes a performance item.
CREATE PROCEDURE kq_hv_qmx7_setopenbarcommisiongroup(
  INOUT udfitemid int DEFAULT NULL,
  udfitemname text DEFAULT NULL,
  formula text DEFAULT NULL,
  cformula text DEFAULT NULL,
  operatorid int DEFAULT NULL,
  machineip text DEFAULT NULL,
  apptag int DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
DECLARE
  v_error text;
  v_name text := btrim(coalesce(udfitemname, ''));
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF v_name = '' THEN
    errorcode := 1; errormessage := '业绩项目名称不能为空，请输入名称'; RETURN;
  END IF;
  errormessage := kq_fn_textlimiterror('业绩项目名称', v_name, kq_fn_qmx7_namemaxlength());
  IF errormessage IS NOT NULL THEN
    errorcode := 1; RETURN;
  END IF;
  v_error := coalesce(kq_fn_qmx7_formulaerror(formula, 'checkout'), kq_fn_qmx7_displayformulaerror(cformula));
  IF v_error IS NOT NULL THEN
    errorcode := 2; errormessage := '业绩公式不正确：' || v_error; RETURN;
  END IF;
  errormessage := coalesce(kq_fn_operatorerror(operatorid, kq_fn_qmx7_settingsfunckey(), '提成公式设置'),
                           kq_fn_textlimiterror('机器地址', machineip, kq_fn_machineipmaxlength()));
  IF errormessage IS NOT NULL THEN
    errorcode := 3; RETURN;
  END IF;
  errormessage := '';
  IF EXISTS (SELECT 1 FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i
              WHERE i.udfitemname = v_name AND i.udfitemid IS DISTINCT FROM kq_hv_qmx7_setopenbarcommisiongroup.udfitemid) THEN
    errorcode := 4; errormessage := format('业绩项目“%s”已存在，请换一个名称', left(v_name, 50)); RETURN;
  END IF;
  IF coalesce(udfitemid, -1) <= 0 THEN
    INSERT INTO kq_tbl_qmx7_openbarcommissionuserdefineitems
           (udfitemname, formula, cformula, operatorid, machineip, apptag)
    VALUES (v_name, formula, coalesce(cformula, ''), operatorid, coalesce(machineip, ''), coalesce(apptag, 0))
    RETURNING kq_tbl_qmx7_openbarcommissionuserdefineitems.udfitemid INTO udfitemid;
  ELSE
    UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems i
       SET udfitemname = v_name, formula = kq_hv_qmx7_setopenbarcommisiongroup.formula,
           cformula = coalesce(kq_hv_qmx7_setopenbarcommisiongroup.cformula, ''),
           operatorid = kq_hv_qmx7_setopenbarcommisiongroup.operatorid,
           machineip = coalesce(kq_hv_qmx7_setopenbarcommisiongroup.machineip, ''),
           apptag = coalesce(kq_hv_qmx7_setopenbarcommisiongroup.apptag, 0),
           updatedatetime = localtimestamp
     WHERE i.udfitemid = kq_hv_qmx7_setopenbarcommisiongroup.udfitemid;
    IF NOT FOUND THEN
      errorcode := 5; errormessage := format('业绩项目%s不存在，新建项目请传入-1', udfitemid); RETURN;
    END IF;
  END IF;
END $$;

-- Creates (CommisionSetID -1) or changes a commission set. Called with positional
-- arguments; the deduction set has CommisionSign 99 and exists at most once.
CREATE PROCEDURE kq_hv_setwinecommisiongroup(
  commisionsetid int,
  commisionsetname text,
  commisiontype int,
  commisionvalue numeric,
  commisionsetremark text,
  formula text,
  cformula text,
  machineip text,
  apptag int,
  INOUT errorcode int,
  INOUT errormessage text,
  INOUT exceptmessage text,
  commisionsign int)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
DECLARE
  v_name text := btrim(coalesce(commisionsetname, ''));
  v_error text;
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  IF v_name = '' THEN
    errorcode := 1; errormessage := '提成设置名称不能为空，请输入名称'; RETURN;
  END IF;
  errormessage := coalesce(kq_fn_textlimiterror('提成设置名称', v_name, kq_fn_qmx7_namemaxlength()),
                           kq_fn_textlimiterror('提成设置备注', commisionsetremark, 200));
  IF errormessage IS NOT NULL THEN
    errorcode := 1; RETURN;
  END IF;
  errormessage := '';
  IF commisionsign IS NULL THEN
    errorcode := 2; errormessage := '提成设置标志不能为空（商品扣减项为99）'; RETURN;
  END IF;
  v_error := kq_fn_qmx7_displayformulaerror(cformula);
  IF btrim(coalesce(formula, '')) <> '' THEN
    v_error := coalesce(kq_fn_qmx7_formulaerror(formula, 'line'), v_error);
  END IF;
  IF v_error IS NOT NULL THEN
    errorcode := 3; errormessage := '扣减公式不正确：' || v_error; RETURN;
  END IF;
  -- Called without an operator: the operator is the staff member the session names.
  errormessage := coalesce(kq_fn_operatorerror(kq_fn_sessionstaff(), kq_fn_qmx7_settingsfunckey(), '提成公式设置'),
                           kq_fn_textlimiterror('机器地址', machineip, kq_fn_machineipmaxlength()));
  IF errormessage IS NOT NULL THEN
    errorcode := 6; RETURN;
  END IF;
  errormessage := '';
  IF coalesce(commisionsetid, -1) <= 0 THEN
    IF commisionsign = 99 AND EXISTS (SELECT 1 FROM kq_tbl_winecommisionset s WHERE s.commisionsign = 99) THEN
      errorcode := 4; errormessage := '商品扣减项已存在，请修改已有的商品扣减项'; RETURN;
    END IF;
    INSERT INTO kq_tbl_winecommisionset (commisionsetname, commisiontype, commisionvalue,
           commisionsetremark, formula, cformula, machineip, apptag, commisionsign)
    VALUES (v_name, coalesce(commisiontype, 0), coalesce(commisionvalue, 0),
            coalesce(commisionsetremark, ''), coalesce(formula, ''), coalesce(cformula, ''),
            coalesce(machineip, ''), coalesce(apptag, 0), commisionsign);
  ELSE
    UPDATE kq_tbl_winecommisionset s
       SET commisionsetname = v_name, commisiontype = coalesce($3, 0), commisionvalue = coalesce($4, 0),
           commisionsetremark = coalesce($5, ''), formula = coalesce($6, ''), cformula = coalesce($7, ''),
           machineip = coalesce($8, ''), apptag = coalesce($9, 0), updatedatetime = localtimestamp
     WHERE s.commisionsetid = $1 AND s.commisionsign = $13;
    IF NOT FOUND THEN
      errorcode := 5; errormessage := format('提成设置%s（标志%s）不存在，新建请传入-1', commisionsetid, commisionsign); RETURN;
    END IF;
  END IF;
END $$;

-- Entries of a commission set. SetSign 0 adds the product (WineType 0) or the
-- category (WineType 1), 1 deletes that entry, 2 deletes every entry of the set.
CREATE PROCEDURE kq_hv_setwinecommision(
  setsign int DEFAULT NULL,
  materialid int DEFAULT NULL,
  materialsortid int DEFAULT NULL,
  commisionsetid int DEFAULT NULL,
  winetype int DEFAULT NULL,
  commisiontype int DEFAULT NULL,
  commisionvalue numeric DEFAULT NULL,
  operatestaffid int DEFAULT NULL,
  machineip text DEFAULT NULL,
  applicationtag int DEFAULT NULL,
  INOUT errorcode int DEFAULT NULL,
  INOUT errormessage text DEFAULT NULL,
  INOUT exceptmessage text DEFAULT NULL,
  commisionsign int DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp AS $$
BEGIN
  errorcode := 0; errormessage := ''; exceptmessage := '';
  errormessage := coalesce(kq_fn_operatorerror(operatestaffid, kq_fn_qmx7_settingsfunckey(), '提成公式设置'),
                           kq_fn_textlimiterror('机器地址', machineip, kq_fn_machineipmaxlength()));
  IF errormessage IS NOT NULL THEN
    errorcode := 8; RETURN;
  END IF;
  errormessage := '';
  IF NOT EXISTS (SELECT 1 FROM kq_tbl_winecommisionset s
                  WHERE s.commisionsetid = $4 AND s.commisionsign = $14) THEN
    errorcode := 1;
    errormessage := format('提成设置%s（标志%s）不存在，请先生成商品扣减项', coalesce($4::text, '(空)'), coalesce($14::text, '(空)'));
    RETURN;
  END IF;
  IF setsign = 2 THEN
    DELETE FROM kq_tbl_winecommisionsetdetail d WHERE d.commisionsetid = $4;
    RETURN;
  END IF;
  IF setsign NOT IN (0, 1) OR setsign IS NULL THEN
    errorcode := 2; errormessage := '操作类型应为0（添加）、1（删除）或2（全部删除）'; RETURN;
  END IF;
  IF winetype NOT IN (0, 1) OR winetype IS NULL THEN
    errorcode := 3; errormessage := '扣减类型应为0（商品）或1（类别）'; RETURN;
  END IF;
  IF setsign = 0 THEN
    IF winetype = 0 AND NOT EXISTS (SELECT 1 FROM kq_tbl_material m WHERE m.materialid = $2) THEN
      errorcode := 4; errormessage := format('商品%s不存在，请从商品列表中选择', coalesce($2::text, '(空)')); RETURN;
    END IF;
    IF winetype = 1 AND NOT EXISTS (SELECT 1 FROM kq_tbl_materialsort s WHERE s.materialsortid = $3) THEN
      errorcode := 5; errormessage := format('商品类别%s不存在，请从类别树中选择', coalesce($3::text, '(空)')); RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM kq_tbl_winecommisionsetdetail d
                WHERE d.commisionsetid = $4 AND d.winetype = $5
                  AND ((d.winetype = 0 AND d.materialid = $2) OR (d.winetype = 1 AND d.materialsortid = $3))) THEN
      errorcode := 6; errormessage := '该商品或类别已在扣减列表中'; RETURN;
    END IF;
    INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid, commisionsign, winetype, materialid,
           materialsortid, commisiontype, commisionvalue, operatestaffid, machineip, apptag)
    SELECT $4, $14, $5,
           CASE WHEN $5 = 0 THEN $2 ELSE -1 END,
           CASE WHEN $5 = 0 THEN (SELECT m.materialsortid FROM kq_tbl_material m WHERE m.materialid = $2) ELSE $3 END,
           coalesce($6, 0), coalesce($7, 0), $8, coalesce($9, ''), coalesce($10, 0);
  ELSE
    DELETE FROM kq_tbl_winecommisionsetdetail d
     WHERE d.commisionsetid = $4 AND d.winetype = $5
       AND ((d.winetype = 0 AND d.materialid = $2) OR (d.winetype = 1 AND d.materialsortid = $3));
    IF NOT FOUND THEN
      errorcode := 7; errormessage := '要删除的商品或类别不在扣减列表中'; RETURN;
    END IF;
  END IF;
END $$;

-- The entries of a set: products and categories with their names.
CREATE PROCEDURE kq_hv_getwinecommisiondetail(
  commisionsetid int, commisionsign int, INOUT result refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  OPEN result FOR
    SELECT CASE d.winetype WHEN 0 THEN '商品' ELSE '类别' END AS winetypename,
           coalesce(m.materialname, s.materialsortname) AS materialname,
           coalesce(m.materialunit, '') AS materialunit,
           d.materialid, d.materialsortid, d.winetype, d.commisionsetdetailid
      FROM kq_tbl_winecommisionsetdetail d
      LEFT JOIN kq_tbl_material m ON d.winetype = 0 AND m.materialid = d.materialid
      LEFT JOIN kq_tbl_materialsort s ON d.winetype = 1 AND s.materialsortid = d.materialsortid
     WHERE d.commisionsetid = $1 AND d.commisionsign = $2
     ORDER BY d.winetype DESC, d.commisionsetdetailid;
END $$;

-- A product or category that an entry of a commission set names is neither deleted nor
-- given another id while the entry names it: the set would silently deduct nothing for
-- it, and nothing at all when it was the set's only entry. The host meets the refusal
-- as it meets a product that checkout lines still name, a foreign key's (23503), with a
-- message that names the set and the entry; the entry is removed first in the deduction
-- settings.
-- Argument 'product' on kq_tbl_material, 'category' on kq_tbl_materialsort.
CREATE FUNCTION kq_tr_namedbyentry() RETURNS trigger
LANGUAGE plpgsql SET search_path = dbo, pg_temp AS $$
DECLARE
  v_product boolean := TG_ARGV[0] = 'product';
  v_old jsonb := to_jsonb(OLD);
  v_id int := (v_old ->> CASE WHEN v_product THEN 'materialid' ELSE 'materialsortid' END)::int;
  v_set text;
BEGIN
  SELECT s.commisionsetname INTO v_set
    FROM kq_tbl_winecommisionsetdetail d JOIN kq_tbl_winecommisionset s ON s.commisionsetid = d.commisionsetid
   WHERE d.winetype = CASE WHEN v_product THEN 0 ELSE 1 END
     AND CASE WHEN v_product THEN d.materialid ELSE d.materialsortid END = v_id
   ORDER BY d.commisionsetdetailid LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION '%“%”（编号%）在“%”的扣减列表中，不能删除或更改编号：请先在“商品扣减项设置”中移除该%',
      CASE WHEN v_product THEN '商品' ELSE '商品类别' END,
      left(v_old ->> CASE WHEN v_product THEN 'materialname' ELSE 'materialsortname' END, 50),
      v_id, left(v_set, 50), CASE WHEN v_product THEN '商品' ELSE '类别' END
      USING ERRCODE = 'foreign_key_violation';
  END IF;
  RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END $$;

CREATE TRIGGER namedbyentry BEFORE DELETE ON kq_tbl_material
  FOR EACH ROW EXECUTE FUNCTION kq_tr_namedbyentry('product');
CREATE TRIGGER namedbyentry_renumbered BEFORE UPDATE OF materialid ON kq_tbl_material
  FOR EACH ROW WHEN (NEW.materialid IS DISTINCT FROM OLD.materialid)
  EXECUTE FUNCTION kq_tr_namedbyentry('product');
CREATE TRIGGER namedbyentry BEFORE DELETE ON kq_tbl_materialsort
  FOR EACH ROW EXECUTE FUNCTION kq_tr_namedbyentry('category');
CREATE TRIGGER namedbyentry_renumbered BEFORE UPDATE OF materialsortid ON kq_tbl_materialsort
  FOR EACH ROW WHEN (NEW.materialsortid IS DISTINCT FROM OLD.materialsortid)
  EXECUTE FUNCTION kq_tr_namedbyentry('category');

-- The first of the deduction sets `sets` that cannot be evaluated, with a message that
-- names it: code 2 its formula is empty or invalid, 3 it has no products or categories;
-- code 0 and a null message when every one can.
CREATE FUNCTION kq_fn_qmx7_deductionsetserror(sets int[], OUT code int, OUT message text)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_set record;
  v_error text;
BEGIN
  code := 0;
  FOR v_set IN
    SELECT s.commisionsetid, s.commisionsetname, s.formula FROM kq_tbl_winecommisionset s
     WHERE s.commisionsetid = ANY (sets) ORDER BY s.commisionsetid
  LOOP
    IF btrim(v_set.formula) = '' THEN
      code := 2;
      message := format('“%s”的扣减公式未设置，请先在“商品扣减项设置”中设置扣减公式', left(v_set.commisionsetname, 50));
      RETURN;
    END IF;
    v_error := kq_fn_qmx7_formulaerror(v_set.formula, 'line');
    IF v_error IS NOT NULL THEN
      code := 2;
      message := format('“%s”的扣减公式不正确：%s。请在“商品扣减项设置”中修改扣减公式',
                        left(v_set.commisionsetname, 50), v_error);
      RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kq_tbl_winecommisionsetdetail d WHERE d.commisionsetid = v_set.commisionsetid) THEN
      code := 3;
      message := format('“%s”没有商品或类别，请先在“商品扣减项设置”中添加要扣减的商品或类别',
                        left(v_set.commisionsetname, 50));
      RETURN;
    END IF;
  END LOOP;
END $$;

-- The first setting that the computation needs and that is missing or invalid, with a
-- message that names it; code 0 and a null message when every one is there:
--   1 a performance item's formula is invalid (also one naming an unknown item),
--   2 a deduction item that a performance formula uses has an empty or invalid formula,
--   3 that deduction item has no products or categories.
-- KQ_FN_QMX7_IsValidCommission and every procedure that computes or pays use this one
-- function, so they agree on what is valid.
CREATE FUNCTION kq_fn_qmx7_commissionsettingserror(OUT code int, OUT message text)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_item record;
  v_sets int[] := '{}';
BEGIN
  code := 0;
  FOR v_item IN
    SELECT i.udfitemname, t.errormessage, t.deductionsets
      FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i,
           kq_fn_qmx7_translateformula(i.formula, 'checkout') t
     ORDER BY i.udfitemid
  LOOP
    IF v_item.errormessage IS NOT NULL THEN
      code := 1;
      message := format('业绩项目“%s”的公式不正确：%s。请在“销售经理业绩设置”中修改该项目的公式',
                        left(v_item.udfitemname, 50), v_item.errormessage);
      RETURN;
    END IF;
    v_sets := v_sets || v_item.deductionsets;
  END LOOP;
  SELECT * INTO code, message FROM kq_fn_qmx7_deductionsetserror(v_sets);
END $$;

-- 0 when every stored formula can be evaluated; otherwise the code of
-- kq_fn_qmx7_commissionsettingserror naming what is missing.
CREATE FUNCTION kq_fn_qmx7_isvalidcommission() RETURNS int
  LANGUAGE sql STABLE
  RETURN (SELECT e.code FROM kq_fn_qmx7_commissionsettingserror() e);
