-- Master data of the demo venue: departments, staff with their groups and rights,
-- product categories and products. Shared by every data set.

INSERT INTO kq_tbl_venueinfo (venuecode, venuename) VALUES ('SH0021', '星河酒吧（南京西路店）');

INSERT INTO kq_tbl_dept (deptid, fatherdeptid, deptname, deptcode) VALUES
  (1, 0, '营业部', '01'),
  (2, 1, '销售一部', '0101'),
  (3, 1, '销售二部', '0102');

INSERT INTO kq_tbl_bussauthgroup (bussauthgroupid, bussauthgroupname) VALUES
  (1, '销售经理'), (2, '收银员'), (3, '财务'), (4, '店长');
-- Right 7 is the sales-manager right; 2 cashier, 9 finance, 1 management.
INSERT INTO kq_tbl_bussauthgroupref (bussauthgroupid, authcodeid) VALUES
  (1, 7), (2, 2), (3, 9), (4, 1), (4, 9);

INSERT INTO kq_tbl_staff (staffid, staffcode, staffname, staffspellcode, deptid, sex, status) VALUES
  (1001, 'XS01', '张伟', 'ZW', 2, '男', 0),
  (1002, 'XS02', '王芳', 'WF', 2, '女', 0),
  (1003, 'XS03', '李娜', 'LN', 2, '女', 0),
  (1004, 'XS04', '刘洋', 'LY', 2, '男', 0),
  (1005, 'XS05', '陈静', 'CJ', 3, '女', 0),
  (1006, 'XS06', '杨帆', 'YF', 3, '男', 0),
  (1007, 'XS07', '赵磊', 'ZL', 3, '男', 0),
  (1008, 'XS08', '黄敏', 'HM', 3, '女', 0),
  (2001, 'SY01', '周强', 'ZQ', 1, '男', 0),
  (2002, 'CW01', '吴霞', 'WX', 1, '女', 0),
  (2003, 'DZ01', '郑浩', 'ZH', 1, '男', 0),
  (2004, 'CW02', '孙丽', 'SL', 1, '女', 0),
  (2005, 'SY02', '马超', 'MC', 1, '男', 1);

INSERT INTO kq_tbl_staffauthgroupref (staffid, bussauthgroupid) VALUES
  (1001, 1), (1002, 1), (1003, 1), (1004, 1), (1005, 1), (1006, 1), (1007, 1), (1008, 1),
  (2001, 2), (2002, 3), (2003, 4), (2004, 3), (2005, 2);

-- Withdrawn rights: the finance assistant may not approve; cashiers may not change
-- the commission formulas or rates.
INSERT INTO kq_tbl_funcrightwithdrawn (funckey, staffid, bussauthgroupid) VALUES
  ('D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnCheck', 2004, NULL),
  ('D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnCommisionSet', NULL, 2),
  ('D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnStaffPerforRate', NULL, 2),
  ('D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnCheck', NULL, 2);

INSERT INTO kq_tbl_materialsort (materialsortid, fathermaterialsortid, materialsortname, sortlevel, serialnumber) VALUES
  (1, 0, '酒水', 1, 1), (2, 0, '食品', 1, 2), (3, 0, '服务', 1, 3),
  (11, 1, '洋酒', 2, 1), (12, 1, '啤酒', 2, 2), (13, 1, '红酒', 2, 3), (14, 1, '软饮', 2, 4),
  (21, 2, '小吃', 2, 1), (22, 2, '果盘', 2, 2), (23, 2, '主食', 2, 3),
  (31, 3, '包房服务', 2, 1),
  (111, 11, '威士忌', 3, 1), (112, 11, '白兰地', 3, 2), (113, 11, '伏特加', 3, 3), (114, 11, '朗姆酒', 3, 4),
  (121, 12, '国产啤酒', 3, 1), (122, 12, '进口啤酒', 3, 2),
  (131, 13, '法国红酒', 3, 1), (132, 13, '国产红酒', 3, 2), (133, 13, '起泡酒', 3, 3),
  (141, 14, '果汁', 3, 1), (142, 14, '碳酸饮料', 3, 2), (143, 14, '茶饮', 3, 3),
  (211, 21, '坚果', 3, 1), (212, 21, '炸物', 3, 2), (213, 21, '卤味', 3, 3),
  (221, 22, '果盘', 3, 1),
  (231, 23, '面点', 3, 1), (232, 23, '炒饭', 3, 2),
  (311, 31, '服务项目', 3, 1);

-- Products: base products of each category times their sizes, with pinyin codes.
-- (category, base name, base pinyin, unit, base price, cost ratio, sizes)
WITH base (sortid, name, py, unit, price, costratio, sizes) AS (VALUES
  (111, '芝华士', 'ZHS', '瓶', 680, 0.45, 'year'), (111, '尊尼获加', 'ZNHJ', '瓶', 720, 0.45, 'year'),
  (111, '百龄坛', 'BLT', '瓶', 580, 0.42, 'year'), (111, '格兰菲迪', 'GLFD', '瓶', 880, 0.48, 'year'),
  (111, '麦卡伦', 'MKL', '瓶', 1280, 0.5, 'year'), (111, '杰克丹尼', 'JKDN', '瓶', 560, 0.42, 'year'),
  (112, '轩尼诗', 'XNS', '瓶', 980, 0.46, 'grade'), (112, '人头马', 'RTM', '瓶', 1080, 0.47, 'grade'),
  (112, '马爹利', 'MDL', '瓶', 990, 0.46, 'grade'), (112, '拿破仑', 'NPL', '瓶', 760, 0.44, 'grade'),
  (113, '绝对伏特加', 'JDFTJ', '瓶', 380, 0.38, 'flavour'), (113, '灰雁', 'HY', '瓶', 520, 0.4, 'flavour'),
  (113, '斯米诺', 'SMN', '瓶', 320, 0.36, 'flavour'),
  (114, '百加得', 'BJD', '瓶', 360, 0.38, 'flavour'), (114, '摩根船长', 'MGCZ', '瓶', 340, 0.37, 'flavour'),
  (121, '青岛啤酒', 'QDPJ', '打', 180, 0.35, 'pack'), (121, '雪花啤酒', 'XHPJ', '打', 150, 0.33, 'pack'),
  (121, '燕京啤酒', 'YJPJ', '打', 150, 0.33, 'pack'), (121, '哈尔滨啤酒', 'HEBPJ', '打', 160, 0.34, 'pack'),
  (122, '科罗娜', 'KLN', '打', 280, 0.4, 'pack'), (122, '喜力', 'XL', '打', 260, 0.4, 'pack'),
  (122, '百威', 'BW', '打', 240, 0.38, 'pack'), (122, '福佳白', 'FJB', '打', 300, 0.42, 'pack'),
  (122, '1664', '1664', '打', 290, 0.41, 'pack'),
  (131, '拉菲传奇', 'LFCQ', '瓶', 680, 0.45, 'vintage'), (131, '木桐嘉棣', 'MTJD', '瓶', 880, 0.46, 'vintage'),
  (131, '奔富', 'BF', '瓶', 620, 0.44, 'vintage'), (131, '黑皮诺', 'HPN', '瓶', 580, 0.43, 'vintage'),
  (132, '长城干红', 'CCGH', '瓶', 280, 0.38, 'vintage'), (132, '张裕解百纳', 'ZYJBN', '瓶', 320, 0.38, 'vintage'),
  (133, '酩悦香槟', 'MYXB', '瓶', 1280, 0.5, 'vintage'), (133, '意大利起泡酒', 'YDLQPJ', '瓶', 380, 0.4, 'vintage'),
  (141, '鲜榨橙汁', 'XZCZ', '扎', 68, 0.25, 'cup'), (141, '西瓜汁', 'XGZ', '扎', 58, 0.22, 'cup'),
  (141, '芒果汁', 'MGZ', '扎', 68, 0.25, 'cup'), (141, '柠檬水', 'NMS', '扎', 38, 0.15, 'cup'),
  (142, '可乐', 'KL', '罐', 15, 0.3, 'can'), (142, '雪碧', 'XB', '罐', 15, 0.3, 'can'),
  (142, '苏打水', 'SDS', '罐', 18, 0.3, 'can'), (142, '红牛', 'HN', '罐', 25, 0.4, 'can'),
  (143, '冰红茶', 'BHC', '瓶', 15, 0.3, 'can'), (143, '绿茶', 'LC', '瓶', 15, 0.3, 'can'),
  (143, '菊花茶', 'JHC', '壶', 48, 0.2, 'cup'),
  (211, '开心果', 'KXG', '份', 38, 0.3, 'plate'), (211, '腰果', 'YG', '份', 38, 0.3, 'plate'),
  (211, '花生米', 'HSM', '份', 22, 0.25, 'plate'),
  (212, '薯条', 'ST', '份', 32, 0.25, 'plate'), (212, '鸡米花', 'JMH', '份', 38, 0.28, 'plate'),
  (212, '炸鸡翅', 'ZJC', '份', 48, 0.3, 'plate'), (212, '洋葱圈', 'YCQ', '份', 32, 0.25, 'plate'),
  (213, '卤鸭脖', 'LYB', '份', 42, 0.3, 'plate'), (213, '卤毛豆', 'LMD', '份', 28, 0.25, 'plate'),
  (221, '豪华果盘', 'HHGP', '份', 188, 0.3, 'plate'), (221, '时令果盘', 'SLGP', '份', 128, 0.3, 'plate'),
  (221, '西瓜拼盘', 'XGPP', '份', 88, 0.25, 'plate'),
  (231, '小笼包', 'XLB', '笼', 28, 0.3, 'plate'), (231, '煎饺', 'JJ', '份', 32, 0.3, 'plate'),
  (232, '扬州炒饭', 'YZCF', '份', 38, 0.3, 'plate'), (232, '牛肉炒面', 'NRCM', '份', 42, 0.3, 'plate'),
  (111, '帝王', 'DW', '瓶', 520, 0.42, 'year'), (111, '百富', 'BF', '瓶', 980, 0.48, 'year'),
  (112, '卡慕', 'KM', '瓶', 920, 0.46, 'grade'), (112, '御鹿', 'YL', '瓶', 680, 0.44, 'grade'),
  (113, '雪树', 'XS', '瓶', 560, 0.4, 'flavour'), (114, '哈瓦那俱乐部', 'HWNJLB', '瓶', 380, 0.38, 'flavour'),
  (121, '珠江啤酒', 'ZJPJ', '打', 150, 0.33, 'pack'), (121, '崂山啤酒', 'LSPJ', '打', 140, 0.33, 'pack'),
  (122, '嘉士伯', 'JSB', '打', 260, 0.4, 'pack'), (122, '麒麟', 'QL', '打', 270, 0.4, 'pack'),
  (122, '朝日', 'CR', '打', 270, 0.4, 'pack'),
  (131, '拉图', 'LT', '瓶', 1880, 0.5, 'vintage'), (131, '玛歌', 'MG', '瓶', 1680, 0.5, 'vintage'),
  (132, '王朝干红', 'WCGH', '瓶', 260, 0.38, 'vintage'), (132, '威龙', 'WL', '瓶', 240, 0.37, 'vintage'),
  (133, '巴黎之花', 'BLZH', '瓶', 1180, 0.5, 'vintage'),
  (141, '猕猴桃汁', 'MHTZ', '扎', 68, 0.25, 'cup'), (141, '椰子汁', 'YZZ', '扎', 48, 0.25, 'cup'),
  (142, '芬达', 'FD', '罐', 15, 0.3, 'can'), (142, '汤力水', 'TLS', '罐', 20, 0.3, 'can'),
  (143, '柠檬茶', 'NMC', '瓶', 18, 0.3, 'can'), (143, '普洱茶', 'PEC', '壶', 68, 0.2, 'cup'),
  (211, '瓜子', 'GZ', '份', 18, 0.25, 'plate'), (211, '杏仁', 'XR', '份', 36, 0.3, 'plate'),
  (212, '炸鱿鱼圈', 'ZYYQ', '份', 48, 0.3, 'plate'), (212, '炸春卷', 'ZCJ', '份', 32, 0.28, 'plate'),
  (213, '卤鸡爪', 'LJZ', '份', 38, 0.3, 'plate'), (213, '卤豆干', 'LDG', '份', 22, 0.25, 'plate'),
  (221, '水果沙拉', 'SGSL', '份', 68, 0.3, 'plate'),
  (231, '蒸饺', 'ZJ', '份', 32, 0.3, 'plate'), (231, '葱油饼', 'CYB', '份', 22, 0.25, 'plate'),
  (232, '海鲜炒饭', 'HXCF', '份', 58, 0.32, 'plate'),
  (311, '求婚布置', 'QHBZ', '次', 888, 0.2, 'service'),
  (311, '生日布置', 'SRBZ', '次', 288, 0.2, 'service'), (311, '包房加时', 'BFJS', '小时', 188, 0.0, 'service'),
  (311, '代驾服务', 'DJFW', '次', 100, 0.6, 'service')
), size (sizes, name, py, factor) AS (VALUES
  ('year', '12年', '12N', 1.0), ('year', '18年', '18N', 1.8), ('year', '25年', '25N', 3.5),
  ('year', '单杯', 'DB', 0.12), ('year', '半瓶', 'BP', 0.55),
  ('grade', 'VSOP', 'VSOP', 1.0), ('grade', 'XO', 'XO', 2.2), ('grade', '单杯', 'DB', 0.12),
  ('grade', '半瓶', 'BP', 0.55),
  ('flavour', '原味', 'YW', 1.0), ('flavour', '柠檬味', 'NMW', 1.05), ('flavour', '单杯', 'DB', 0.15),
  ('flavour', '套餐', 'TC', 1.6),
  ('pack', '半打', 'BD', 0.5), ('pack', '一打', 'YD', 1.0), ('pack', '两打', 'LD', 1.9),
  ('pack', '单支', 'DZ', 0.09),
  ('vintage', '2018', '2018', 1.0), ('vintage', '2015', '2015', 1.4), ('vintage', '单杯', 'DB', 0.18),
  ('cup', '大扎', 'DZ', 1.0), ('cup', '小扎', 'XZ', 0.6), ('cup', '单杯', 'DB', 0.3),
  ('can', '单罐', 'DG', 1.0), ('can', '六罐装', 'LGZ', 5.5),
  ('plate', '大份', 'DF', 1.0), ('plate', '小份', 'XF', 0.6), ('plate', '拼盘', 'PP', 1.5),
  ('service', '标准', 'BZ', 1.0), ('service', '豪华', 'HH', 2.0)
)
INSERT INTO kq_tbl_material (materialid, materialcode, materialname, materialpy, materialsortid,
                             materialunit, sorttype, status, serialnumber, price, costprice)
SELECT 10000 + row_number() OVER w,
       'SP' || lpad((row_number() OVER w)::text, 4, '0'),
       b.name || s.name, b.py || s.py, b.sortid,
       CASE WHEN s.name IN ('单杯') THEN '杯' WHEN s.name = '单支' THEN '支' ELSE b.unit END,
       1, 0, row_number() OVER w,
       round(b.price * s.factor, 0), round(b.price * s.factor * b.costratio, 2)
  FROM base b JOIN size s ON s.sizes = b.sizes
WINDOW w AS (ORDER BY b.sortid, b.py, s.factor);

-- Two products out of sale and one raw material, which the pickers leave out.
UPDATE kq_tbl_material SET status = 1 WHERE materialpy IN ('MKL25N', 'RTMXO');
INSERT INTO kq_tbl_material (materialid, materialcode, materialname, materialpy, materialsortid,
                             materialunit, sorttype, status, serialnumber, price, costprice)
VALUES (19001, 'YL0001', '柠檬（原料）', 'NMYL', 141, '斤', 2, 0, 9001, 0, 8);
