-- The head office of the demo: it knows the demo venue (under the code its database holds,
-- venue-db/data/common.sql) with its uploader's login (psql variable demo_login, made by
-- load.sh) and the venue's eight sales managers.
CALL headoffice.register_venue('SH0021', '星河酒吧（南京西路店）', :'demo_login');
INSERT INTO headoffice.manager (venuecode, staffid, staffname) VALUES
  ('SH0021', 1001, '张伟'), ('SH0021', 1002, '王芳'), ('SH0021', 1003, '李娜'), ('SH0021', 1004, '刘洋'),
  ('SH0021', 1005, '陈静'), ('SH0021', 1006, '杨帆'), ('SH0021', 1007, '赵磊'), ('SH0021', 1008, '黄敏');
