-- The average cost the target location had of an item before a transfer's posting brought it
-- there (its stock row's, else the item master's): on each line that arrives as itself, and on
-- each conversion row for the item it arrives as. The posting blends what arrives into the
-- target's average as a delivery does; its reversal puts the average back to this figure while
-- nothing moved the target since, else takes the goods back out of the blend. NULL on a line not
-- posted, and on one posted before the target's average moved with a transfer (its reversal leaves
-- the target's average alone, as its posting did).
ALTER TABLE tbInvWithdrawDetails ADD COLUMN TargetAverageCost NUMERIC(19,4);
ALTER TABLE tbInvWDItemTransfer ADD COLUMN TargetAverageCost NUMERIC(19,4);
ALTER TABLE tbInvWDKitItemTransfer ADD COLUMN TargetAverageCost NUMERIC(19,4);
