-- Procurement plans and request orders: what two workstations working on one plan need, and the
-- lookups of the plan lines by item.

-- Every save, posting and unposting of a plan raises EditCount in its transaction; a save writes
-- only while the count is the one its window loaded, so of two workstations the later writes nothing.
ALTER TABLE tbInvAPPHeader ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;

-- The plan balance of an item (requisition limits, the request-order pickers) and the consolidation
-- read the lines by item.
CREATE INDEX ixInvAPPDetailsItem ON tbInvAPPDetails (ItemID);
