-- Stock transfers: what posting, reversal and corrections need of a withdrawal document.

-- Every save, posting, verification, reversal and deletion raises EditCount in its transaction and
-- writes only while the count (or the status) is the one it read, so of two workstations on one
-- document the later writes nothing. ReleasedDate is when it was posted (or handed over, 'F');
-- Status 'R' marks a posted document whose movements were reversed (ReversedBy, ReversedDate).
-- CorrectsRecordNumber names the issued document a correction entry corrects.
ALTER TABLE tbInvWithdrawHeader ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvWithdrawHeader ADD COLUMN ReleasedDate TIMESTAMP;
ALTER TABLE tbInvWithdrawHeader ADD COLUMN CorrectsRecordNumber INTEGER;
ALTER TABLE tbInvWithdrawHeader ADD COLUMN ReversedBy VARCHAR(20);
ALTER TABLE tbInvWithdrawHeader ADD COLUMN ReversedDate TIMESTAMP;
CREATE INDEX ixInvWithdrawHeaderCorrects ON tbInvWithdrawHeader (CorrectsRecordNumber);
CREATE INDEX ixInvWDItemTransferSource ON tbInvWDItemTransfer (RecordNumber, SourceItem);
CREATE INDEX ixInvWDKitItemTransferSource ON tbInvWDKitItemTransfer (RecordNumber, SourceItem);
