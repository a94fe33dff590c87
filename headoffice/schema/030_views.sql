-- The consolidated view: commission per venue, sales manager and business day, under the
-- names the head office keeps. A period is the sum of its days (headoffice/README.md).
CREATE VIEW headoffice.commission_by_manager AS
SELECT c.venuecode, v.venuename, c.businessdate, c.sellmanagerid,
       coalesce(m.staffname, c.sellmanagername) AS managername,
       count(*) AS records,
       sum(c.performancemoney) AS performancemoney,
       sum(c.commissionmoney) AS commissionmoney,
       sum(c.realcommissionmoney) AS realcommissionmoney
  FROM headoffice.commission c
  JOIN headoffice.venue v ON v.venuecode = c.venuecode
  LEFT JOIN headoffice.manager m ON m.venuecode = c.venuecode AND m.staffid = c.sellmanagerid
 GROUP BY c.venuecode, v.venuename, c.businessdate, c.sellmanagerid, coalesce(m.staffname, c.sellmanagername);
