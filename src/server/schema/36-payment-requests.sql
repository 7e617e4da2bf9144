-- Requests for payment: what two workstations working on one request need, and the receiving
-- report each line pays.

-- Every save, posting and deletion of a request writes only while the count is the one its window
-- loaded (and raises it), so of two workstations on one request the later writes nothing.
ALTER TABLE tbInvReqPaymentHeader ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;

-- The receiving report (tbInvRRHeader.RecordNumber) a line pays: one report is paid by one request
-- only. LineNo keeps the lines in the order entered.
ALTER TABLE tbInvReqPaymentDetails ADD COLUMN RRRecordNumber INTEGER;
ALTER TABLE tbInvReqPaymentDetails ADD COLUMN LineNo INTEGER;
CREATE INDEX ixInvReqPaymentDetailsRR ON tbInvReqPaymentDetails (RRRecordNumber);
