-- The values the stock reports print for a period, worked out by the fills from the stock card
-- (the average in force at each date, the card amounts of what moved), so that no template values
-- a past quantity at today's average cost.
-- The master lists: the stock at the start of the period at the average in force then, and what
-- came in and went out in it (AverageCost and TotalCost are the period's end).
ALTER TABLE tbInvRptMasterInvList ADD COLUMN BeginningValue NUMERIC(19,4);
ALTER TABLE tbInvRptMasterInvList ADD COLUMN ValueIn NUMERIC(19,4);
ALTER TABLE tbInvRptMasterInvList ADD COLUMN ValueOut NUMERIC(19,4);
-- The date-range reports: the stock at both ends at the averages then, and what was received
-- (CostOut holds what was issued).
ALTER TABLE tbInvRptRangeDate ADD COLUMN OpeningValue NUMERIC(19,4);
ALTER TABLE tbInvRptRangeDate ADD COLUMN ValueIn NUMERIC(19,4);
ALTER TABLE tbInvRptRangeDate ADD COLUMN ClosingValue NUMERIC(19,4);
-- The consumption by month: what went out in the month, at what it was worth.
ALTER TABLE tbInvRptMonitor ADD COLUMN CostOut NUMERIC(19,4);
