-- The master inventory list's adjustment: per item, the change the counts and credit memos of the
-- period made to the running balance, so that Beginning + In - Out + Adjustment gives Ending.
ALTER TABLE tbInvRptMasterInvList ADD COLUMN Adjustment DOUBLE PRECISION;
