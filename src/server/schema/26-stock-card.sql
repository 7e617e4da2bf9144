-- Stock card: the order every running balance is read and recomputed in.

-- A location's card of an item in (TransDate, SequenceNumber) order: the stock card list, the
-- closing balance and the set-based recompute walk it without a sort.
DROP INDEX ixInvStockCardItem;
CREATE INDEX ixInvStockCardRun ON tbInvStockCard (LocationID, ItemID, TransDate, SequenceNumber);
