-- Schema version 2: the counter the default identifier service hands out new table-definition FIDs from.
CREATE TABLE CAPP_TF_IDCOUNTER (FNEXTID VARCHAR(20));
UPDATE CAPP_SCHEMA SET FVERSION = 2;
