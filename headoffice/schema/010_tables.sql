-- The head office of a chain of venues: the venues and sales managers it knows, the
-- commission records its venues report, and what it refused.
CREATE SCHEMA headoffice;

-- A venue reports under its code; records of a code the head office does not know are refused.
CREATE TABLE headoffice.venue (
  venuecode     text PRIMARY KEY CHECK (venuecode ~ '^[A-Za-z0-9_-]{1,20}$'),
  venuename     text NOT NULL,
  registeredat  timestamp NOT NULL DEFAULT localtimestamp
);

-- The head-office login of each venue's uploader: a batch is taken only under the venue of
-- the login that hands it in. A login belongs to one venue; a venue may have more than one
-- (a new one before the old one is dropped). The logins are the cluster's roles, members of
-- the uploaders' group role (headoffice/README.md).
CREATE TABLE headoffice.uploader_login (
  loginrole     text PRIMARY KEY,
  venuecode     text NOT NULL REFERENCES headoffice.venue ON UPDATE CASCADE ON DELETE CASCADE,
  registeredat  timestamp NOT NULL DEFAULT localtimestamp
);

-- The sales managers of each venue, under the venue's staff id.
CREATE TABLE headoffice.manager (
  venuecode     text NOT NULL REFERENCES headoffice.venue ON UPDATE CASCADE,
  staffid       int NOT NULL,
  staffname     text NOT NULL,
  PRIMARY KEY (venuecode, staffid)
);

-- One approved commission per checkout of a venue, as the venue approved it. A record
-- reported again with the same figures is kept once; one with other figures is refused,
-- never written over.
CREATE TABLE headoffice.commission (
  venuecode               text NOT NULL REFERENCES headoffice.venue ON UPDATE CASCADE,
  openbarcheckoutid       bigint NOT NULL,
  openbarcheckoutvoucher  text NOT NULL,
  businessdate            date NOT NULL,
  sellmanagerid           int NOT NULL,
  sellmanagername         text NOT NULL,
  performancemoney        numeric(14,2) NOT NULL,
  commissionrate          numeric(7,2) NOT NULL,
  commissionmoney         numeric(14,2) NOT NULL,
  realcommissionmoney     numeric(14,2) NOT NULL,
  checkstaffid            int NOT NULL,
  checktime               timestamp NOT NULL,
  receivedat              timestamp NOT NULL DEFAULT localtimestamp,
  PRIMARY KEY (venuecode, openbarcheckoutid)
);
-- The consolidated view sums a period per venue and manager.
CREATE INDEX ON headoffice.commission (businessdate, venuecode, sellmanagerid);

-- Every refusal with its reason, for the head office to see what its venues wait for.
CREATE TABLE headoffice.refusal (
  refusalid          bigserial PRIMARY KEY,
  venuecode          text NOT NULL,
  openbarcheckoutid  bigint,
  reason             text NOT NULL,
  refusedat          timestamp NOT NULL DEFAULT localtimestamp
);
CREATE INDEX ON headoffice.refusal (venuecode, openbarcheckoutid);
