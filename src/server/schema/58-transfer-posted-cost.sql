-- The unit cost a posting moved a transfer's line at (the item's average cost at the source then,
-- per unit of the line): its reversal moves the line back at the same cost, so the two net out on
-- both locations' stock cards whatever the source's average has become since. NULL on a line not
-- posted, and on one posted before the column was kept.
ALTER TABLE tbInvWithdrawDetails ADD COLUMN PostedCost NUMERIC(19,4);
