-- Items and items at a location: what two workstations editing one of them need.

-- Every save of an item (item master window, supplier-only window) and of an item at a location
-- (per-location window) raises EditCount in its transaction and writes only while the count is
-- the one its window loaded, so of two clerks on one record the later writes nothing. Postings,
-- the stock service and price runs leave EditCount alone: they move stock, costs and prices, which
-- a window's save writes only when the user changed them there.
ALTER TABLE tbInvMaster ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvent ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;

-- The item's history copies every column of the item by name, its version too (none in the rows
-- copied before).
ALTER TABLE tbInvMaster_Log ADD COLUMN EditCount INTEGER;
