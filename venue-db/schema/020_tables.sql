-- Tables of the venue: organisation, staff and rights, products, checkouts, commission
-- settings, commission details with approval, payout, upload and correction ledger.

-- Settings of the business day. One row. A business day begins at DayStartHour and
-- lasts 24 hours. FixedNow, when set, stands for the current moment (tests and demos
-- that must show a given day); otherwise the server's local time is used.
CREATE TABLE kq_tbl_businessdaysetting (
  settingid     int PRIMARY KEY DEFAULT 1 CHECK (settingid = 1),
  daystarthour  int NOT NULL DEFAULT 6 CHECK (daystarthour BETWEEN 0 AND 23),
  fixednow      timestamp
);
INSERT INTO kq_tbl_businessdaysetting DEFAULT VALUES;

-- The venue itself, as its papers name it (the commission statements). One row.
CREATE TABLE kq_tbl_venueinfo (
  venueid    int PRIMARY KEY DEFAULT 1 CHECK (venueid = 1),
  venuecode  text NOT NULL DEFAULT '',
  venuename  text NOT NULL DEFAULT ''
);

-- Departments as a tree; FatherDeptID 0 marks a top department.
CREATE TABLE kq_tbl_dept (
  deptid        int PRIMARY KEY,
  fatherdeptid  int NOT NULL DEFAULT 0,
  deptname      text NOT NULL,
  deptcode      text NOT NULL DEFAULT '',
  status        int NOT NULL DEFAULT 0
);

CREATE TABLE kq_tbl_staff (
  staffid         int PRIMARY KEY,
  staffcode       text NOT NULL DEFAULT '',
  staffname       text NOT NULL,
  staffspellcode  text NOT NULL DEFAULT '',
  deptid          int NOT NULL REFERENCES kq_tbl_dept,
  sex             text NOT NULL DEFAULT '',
  status          int NOT NULL DEFAULT 0   -- 0 active, 1 left
);
CREATE INDEX ON kq_tbl_staff (deptid);

-- Authorisation groups, the business rights each group carries (AuthCodeID 7 is the
-- sales-manager right) and the groups of each staff member.
CREATE TABLE kq_tbl_bussauthgroup (
  bussauthgroupid    int PRIMARY KEY,
  bussauthgroupname  text NOT NULL
);
CREATE TABLE kq_tbl_bussauthgroupref (
  bussauthgroupid  int NOT NULL REFERENCES kq_tbl_bussauthgroup,
  authcodeid       int NOT NULL,
  PRIMARY KEY (bussauthgroupid, authcodeid)
);
CREATE TABLE kq_tbl_staffauthgroupref (
  staffid          int NOT NULL REFERENCES kq_tbl_staff,
  bussauthgroupid  int NOT NULL REFERENCES kq_tbl_bussauthgroup,
  PRIMARY KEY (staffid, bussauthgroupid)
);

-- Function rights are granted by default and only withdrawn: a row withdraws the
-- function key from one staff member or from every member of one group.
CREATE TABLE kq_tbl_funcrightwithdrawn (
  withdrawnid      serial PRIMARY KEY,
  funckey          citext NOT NULL,
  staffid          int REFERENCES kq_tbl_staff,
  bussauthgroupid  int REFERENCES kq_tbl_bussauthgroup,
  CHECK ((staffid IS NULL) <> (bussauthgroupid IS NULL))
);
CREATE INDEX ON kq_tbl_funcrightwithdrawn (funckey);

-- Page visits of the module's forms.
CREATE TABLE kq_tbl_pagepoint (
  pointid      serial PRIMARY KEY,
  apptag       int NOT NULL,
  machineip    text NOT NULL DEFAULT '',
  pagename     text NOT NULL DEFAULT '',
  messagetype  int NOT NULL,
  staffid      int NOT NULL,
  openedat     timestamp NOT NULL DEFAULT localtimestamp,
  closedat     timestamp
);

-- Product categories as a tree (FatherMaterialSortID 0 marks a top category) and
-- products. SortType 1 is a saleable product; Status 0 is in use.
CREATE TABLE kq_tbl_materialsort (
  materialsortid        int PRIMARY KEY,
  fathermaterialsortid  int NOT NULL DEFAULT 0,
  materialsortname      text NOT NULL,
  sortlevel             int NOT NULL DEFAULT 1,
  serialnumber          int NOT NULL DEFAULT 0,
  status                int NOT NULL DEFAULT 0
);
CREATE TABLE kq_tbl_material (
  materialid      int PRIMARY KEY,
  materialcode    text NOT NULL DEFAULT '',
  materialname    text NOT NULL,
  materialpy      text NOT NULL DEFAULT '',
  materialsortid  int NOT NULL REFERENCES kq_tbl_materialsort,
  materialunit    text NOT NULL DEFAULT '',
  sorttype        int NOT NULL DEFAULT 1,
  status          int NOT NULL DEFAULT 0,
  serialnumber    int NOT NULL DEFAULT 0,
  price           numeric(12,2) NOT NULL DEFAULT 0,
  costprice       numeric(12,2) NOT NULL DEFAULT 0
);
CREATE INDEX ON kq_tbl_material (materialsortid);

-- Table checkouts as the point of sale records them, credited to a sales manager,
-- and their lines. Amounts are the checkout's totals by kind.
CREATE TABLE kq_tbl_openbarcheckout (
  openbarcheckoutid       bigint PRIMARY KEY,
  openbarcheckoutvoucher  text NOT NULL UNIQUE,
  deptid                  int NOT NULL REFERENCES kq_tbl_dept,
  roomname                text NOT NULL DEFAULT '',
  sellmanagerid           int NOT NULL REFERENCES kq_tbl_staff,
  businessdate            date NOT NULL,
  opentime                timestamp NOT NULL,
  checkouttime            timestamp NOT NULL,
  guestcount              int NOT NULL DEFAULT 0,
  roomfee                 numeric(12,2) NOT NULL DEFAULT 0,
  drinkmoney              numeric(12,2) NOT NULL DEFAULT 0,
  foodmoney               numeric(12,2) NOT NULL DEFAULT 0,
  servicemoney            numeric(12,2) NOT NULL DEFAULT 0,
  discountmoney           numeric(12,2) NOT NULL DEFAULT 0,
  giftmoney               numeric(12,2) NOT NULL DEFAULT 0,
  consumemoney            numeric(12,2) NOT NULL DEFAULT 0,
  receivedmoney           numeric(12,2) NOT NULL DEFAULT 0
);
-- Reports read a range of business days in checkout order.
CREATE INDEX ON kq_tbl_openbarcheckout (businessdate, checkouttime, openbarcheckoutid);

CREATE TABLE kq_tbl_openbarcheckoutdetail (
  checkoutdetailid   bigserial PRIMARY KEY,
  openbarcheckoutid  bigint NOT NULL REFERENCES kq_tbl_openbarcheckout ON DELETE CASCADE,
  materialid         int NOT NULL REFERENCES kq_tbl_material,
  quantity           numeric(12,2) NOT NULL,
  price              numeric(12,2) NOT NULL,
  money              numeric(12,2) NOT NULL,
  costmoney          numeric(12,2) NOT NULL DEFAULT 0,
  giftflag           int NOT NULL DEFAULT 0
);
CREATE INDEX ON kq_tbl_openbarcheckoutdetail (openbarcheckoutid);

-- Calculation items of the performance formulas: fields of a checkout. The commodity
-- deduction item is added by KQ_FN_QMX7_GetOpenCheckOutCommisionBaseItem.
CREATE TABLE kq_tbl_qmx7_commissionbaseitem (
  itemfield  citext PRIMARY KEY,
  itemname   text NOT NULL UNIQUE,
  itemsign   int NOT NULL
);
INSERT INTO kq_tbl_qmx7_commissionbaseitem (itemfield, itemname, itemsign) VALUES
  ('ConsumeMoney',  '消费金额', 1),
  ('ReceivedMoney', '实收金额', 2),
  ('RoomFee',       '房费',     3),
  ('DrinkMoney',    '酒水金额', 4),
  ('FoodMoney',     '食品金额', 5),
  ('ServiceMoney',  '服务费',   6),
  ('DiscountMoney', '折扣金额', 7),
  ('GiftMoney',     '赠送金额', 8),
  ('GuestCount',    '人数',     9);

-- Calculation items of the deduction formula: fields of a checkout line.
CREATE TABLE kq_tbl_winecommisionbaseitem (
  itemfield  citext PRIMARY KEY,
  itemname   text NOT NULL UNIQUE,
  itemsign   int NOT NULL
);
INSERT INTO kq_tbl_winecommisionbaseitem (itemfield, itemname, itemsign) VALUES
  ('Quantity',  '数量',     1),
  ('Price',     '单价',     2),
  ('Money',     '金额',     3),
  ('CostMoney', '成本金额', 4);

-- Performance items: the performance of a checkout is the sum of their values.
CREATE TABLE kq_tbl_qmx7_openbarcommissionuserdefineitems (
  udfitemid       serial PRIMARY KEY,
  udfitemname     text NOT NULL UNIQUE CHECK (btrim(udfitemname) <> ''),
  formula         text NOT NULL DEFAULT '',
  cformula        text NOT NULL DEFAULT '',
  operatorid      int,
  machineip       text NOT NULL DEFAULT '',
  apptag          int NOT NULL DEFAULT 0,
  updatedatetime  timestamp NOT NULL DEFAULT localtimestamp
);

-- Commission sets: the commodity deduction set has CommisionSign 99 (at most one).
CREATE TABLE kq_tbl_winecommisionset (
  commisionsetid      serial PRIMARY KEY,
  commisionsetname    text NOT NULL CHECK (btrim(commisionsetname) <> ''),
  commisiontype       int NOT NULL DEFAULT 0,
  commisionvalue      numeric(12,2) NOT NULL DEFAULT 0,
  commisionsetremark  text NOT NULL DEFAULT '',
  formula             text NOT NULL DEFAULT '',
  cformula            text NOT NULL DEFAULT '',
  machineip           text NOT NULL DEFAULT '',
  apptag              int NOT NULL DEFAULT 0,
  commisionsign       int NOT NULL,
  updatedatetime      timestamp NOT NULL DEFAULT localtimestamp
);
CREATE UNIQUE INDEX kq_winecommisionset_deduction ON kq_tbl_winecommisionset (commisionsign)
  WHERE commisionsign = 99;

-- Entries of a set: WineType 0 one product, WineType 1 a category with every category
-- below it (MaterialID -1).
CREATE TABLE kq_tbl_winecommisionsetdetail (
  commisionsetdetailid  serial PRIMARY KEY,
  commisionsetid        int NOT NULL REFERENCES kq_tbl_winecommisionset ON DELETE CASCADE,
  commisionsign         int NOT NULL,
  winetype              int NOT NULL CHECK (winetype IN (0, 1)),
  materialid            int NOT NULL,
  materialsortid        int NOT NULL,
  commisiontype         int NOT NULL DEFAULT 0,
  commisionvalue        numeric(12,2) NOT NULL DEFAULT 0,
  operatestaffid        int,
  machineip             text NOT NULL DEFAULT '',
  apptag                int NOT NULL DEFAULT 0,
  updatedatetime        timestamp NOT NULL DEFAULT localtimestamp,
  CHECK ((winetype = 0 AND materialid > 0) OR (winetype = 1 AND materialid = -1))
);
CREATE UNIQUE INDEX ON kq_tbl_winecommisionsetdetail (commisionsetid, materialid)
  WHERE winetype = 0;
CREATE UNIQUE INDEX ON kq_tbl_winecommisionsetdetail (commisionsetid, materialsortid)
  WHERE winetype = 1;

-- Each sales manager's commission rate, in percent of the performance.
CREATE TABLE kq_tbl_qmx7_staffcommissionrate (
  staffcommissionrateid  serial PRIMARY KEY,
  staffid                int NOT NULL UNIQUE REFERENCES kq_tbl_staff,
  commissionrate         numeric(7,2) NOT NULL CHECK (commissionrate >= 0 AND commissionrate <= 100),
  updatedatetime         timestamp NOT NULL DEFAULT localtimestamp
);

-- The version of the commission settings. Every change of a formula, a deduction
-- entry or a product's category raises it; the unapproved rows of a business day
-- computed under an older version are computed again. A rate change needs no new
-- version: it is applied to the manager's unapproved rows at once.
-- DeductionVersion is the version of the last change that changes the deduction sums
-- (a deduction set, its entries, the category tree, or a performance formula that uses
-- a deduction item, before or after the change).
CREATE TABLE kq_tbl_qmx7_commissionstate (
  stateid           int PRIMARY KEY DEFAULT 1 CHECK (stateid = 1),
  settingsversion   bigint NOT NULL DEFAULT 1,
  deductionversion  bigint NOT NULL DEFAULT 1
);
INSERT INTO kq_tbl_qmx7_commissionstate DEFAULT VALUES;

-- The version of the last change of what a performance item's values are computed
-- from: its formula, or a deduction set it uses. The rows of a day computed under a
-- later version keep the item's values; a computation evaluates only the items changed
-- since. An item without a row here counts as changed.
CREATE TABLE kq_tbl_qmx7_commissionitemstate (
  udfitemid       int PRIMARY KEY,
  changedversion  bigint NOT NULL
);

-- How far the commission of each business day is computed: every unapproved row of the
-- day is up to date with SettingsVersion, and with its checkouts as they stood when
-- CheckoutChanges counted ComputedChanges. Adding or changing a checkout or a line
-- counts one more change of its day (the changed row itself gets SettingsVersion 0, a
-- new checkout has no row yet). A report finds what to compute in these rows alone.
CREATE TABLE kq_tbl_qmx7_commissionday (
  businessdate     date PRIMARY KEY,
  settingsversion  bigint NOT NULL DEFAULT 0,
  checkoutchanges  bigint NOT NULL DEFAULT 1,
  computedchanges  bigint NOT NULL DEFAULT 0
);

-- One commission row per checkout, with what it was computed from.
-- CheckStatus 0 not approved, 1 approved. RealCommissionMoney is the amount paid out;
-- it follows CommissionMoney until someone corrects it.
CREATE TABLE kq_tbl_sellmanagercommissiondetail (
  openbarcheckoutid        bigint PRIMARY KEY REFERENCES kq_tbl_openbarcheckout ON DELETE CASCADE,
  sellmanagerid            int NOT NULL,
  businessdate             date NOT NULL,
  winecommisionmoney       numeric(14,4),
  performancemoney         numeric(14,2) NOT NULL DEFAULT 0,
  -- The sum of the row's item values as kept (a null value counts 0), before the
  -- rounding to cents: a computation that evaluates only some items changes it by
  -- their differences instead of reading every kept value again.
  itemvaluesum             numeric(16,4) NOT NULL DEFAULT 0,
  commissionrate           numeric(7,2),
  commissionmoney          numeric(14,2) NOT NULL DEFAULT 0,
  realcommissionmoney      numeric(14,2) NOT NULL DEFAULT 0 CHECK (realcommissionmoney >= 0),
  realcommissioncorrected  boolean NOT NULL DEFAULT false,
  correctioncount          int NOT NULL DEFAULT 0,   -- entries of the correction ledger
  settingsversion          bigint NOT NULL,
  computedat               timestamp NOT NULL DEFAULT localtimestamp,
  checkstatus              int NOT NULL DEFAULT 0 CHECK (checkstatus IN (0, 1)),
  checkstaffid             int REFERENCES kq_tbl_staff,
  checktime                timestamp,
  -- The formula texts come last: the reports and the computation's search for its rows
  -- read the columns before them, and a row is read column by column up to the last one
  -- a statement needs.
  performanceformula       text NOT NULL DEFAULT '',
  deductformula            text NOT NULL DEFAULT ''
) WITH (fillfactor = 50);
-- A computation changes rows in place: no indexed column changes, and the room left in
-- each page (half of it, as a computation may change every row of a page) keeps the new
-- version in the page of the old one (a heap-only update), where the next reader prunes
-- the old one, so the table does not grow with each computation. SettingsVersion is therefore in no
-- index; what is stale is found through kq_tbl_qmx7_commissionday.
CREATE INDEX ON kq_tbl_sellmanagercommissiondetail (businessdate);
-- A rate change applies to the manager's unapproved rows.
CREATE INDEX ON kq_tbl_sellmanagercommissiondetail (sellmanagerid) WHERE checkstatus = 0;

-- The value of every performance item for a checkout (null when a divisor was 0).
-- Written only by the computation, together with the detail row, in place.
CREATE TABLE kq_tbl_sellmanagercommissionitemvalue (
  openbarcheckoutid  bigint NOT NULL,
  udfitemid          int NOT NULL,
  itemvalue          numeric(14,4),
  PRIMARY KEY (openbarcheckoutid, udfitemid)
) WITH (fillfactor = 50);

-- Payouts queued by the approval: one per approved row.
CREATE TABLE kq_tbl_qmx7_commissionpayout (
  payoutid           bigserial PRIMARY KEY,
  openbarcheckoutid  bigint NOT NULL UNIQUE REFERENCES kq_tbl_sellmanagercommissiondetail,
  staffid            int NOT NULL REFERENCES kq_tbl_staff,
  paymoney           numeric(14,2) NOT NULL,
  operatestaffid     int NOT NULL REFERENCES kq_tbl_staff,
  createdat          timestamp NOT NULL DEFAULT localtimestamp,
  paystatus          int NOT NULL DEFAULT 0,      -- 0 queued, 1 paid
  paidat             timestamp
);

-- Upload of approved rows to the head office: one record per approved row.
-- UploadStatus 0 queued, 1 uploaded, 2 failed (with reason and attempt count).
-- The status is in no index and each page keeps half its room free, so that recording an
-- outcome is an update in the page of the record (heap-only); the queued records are found
-- through the queue below.
CREATE TABLE kq_tbl_qmx7_commissionupload (
  uploadid           bigserial PRIMARY KEY,
  openbarcheckoutid  bigint NOT NULL UNIQUE REFERENCES kq_tbl_sellmanagercommissiondetail,
  uploadstatus       int NOT NULL DEFAULT 0 CHECK (uploadstatus IN (0, 1, 2)),
  attemptcount       int NOT NULL DEFAULT 0,
  failreason         text NOT NULL DEFAULT '',
  queuedat           timestamp NOT NULL DEFAULT localtimestamp,
  lastattemptat      timestamp,
  uploadedat         timestamp
) WITH (fillfactor = 50);

-- The upload queue: the records whose UploadStatus is 0, in the order they were queued
-- (approved, or put back by a re-upload). Triggers on the upload records keep it.
CREATE TABLE kq_tbl_qmx7_commissionuploadqueue (
  queueid            bigserial PRIMARY KEY,
  openbarcheckoutid  bigint NOT NULL UNIQUE
);

-- Every change of a real commission made by a client, with the row's manager and day.
-- Append-only for everyone but the owner, and without a reference to the detail row, so
-- that it outlives the deletion of the row or its checkout.
CREATE TABLE kq_tbl_qmx7_realcommissionledger (
  ledgerid           bigserial PRIMARY KEY,
  openbarcheckoutid  bigint NOT NULL,
  sellmanagerid      int NOT NULL,
  businessdate       date NOT NULL,
  oldmoney           numeric(14,2) NOT NULL,
  newmoney           numeric(14,2) NOT NULL,
  changedat          timestamp NOT NULL DEFAULT clock_timestamp()::timestamp,
  machineip          text NOT NULL DEFAULT '',
  staffid            int
);
CREATE INDEX ON kq_tbl_qmx7_realcommissionledger (openbarcheckoutid);

-- Checkouts changed after their commission was approved: the approved row keeps what was
-- paid, and the change is recorded here (first and last change, number of changes).
-- Moved: the checkout is now on another business day or of another manager than the row,
-- which stays under the day and manager it was paid for; the reports count it there.
CREATE TABLE kq_tbl_qmx7_commissionchangedafterapproval (
  openbarcheckoutid  bigint PRIMARY KEY,
  firstchangedat     timestamp NOT NULL DEFAULT clock_timestamp()::timestamp,
  lastchangedat      timestamp NOT NULL DEFAULT clock_timestamp()::timestamp,
  changecount        int NOT NULL DEFAULT 1,
  moved              boolean NOT NULL DEFAULT false
);
-- The reports look for the moved ones only, a few among all changed.
CREATE INDEX ON kq_tbl_qmx7_commissionchangedafterapproval (openbarcheckoutid) WHERE moved;
