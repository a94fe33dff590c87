-- The head office of the demo: it knows the demo venue (the code ./run demo reports
-- under) and the venue's eight sales managers.
INSERT INTO headoffice.venue (venuecode, venuename) VALUES ('MD001', '演示门店');
INSERT INTO headoffice.manager (venuecode, staffid, staffname) VALUES
  ('MD001', 1001, '张伟'), ('MD001', 1002, '王芳'), ('MD001', 1003, '李娜'), ('MD001', 1004, '刘洋'),
  ('MD001', 1005, '陈静'), ('MD001', 1006, '杨帆'), ('MD001', 1007, '赵磊'), ('MD001', 1008, '黄敏');
