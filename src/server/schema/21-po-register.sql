-- Indexes of the purchase-order register and the line pickers: the requisition lines an order
-- took (ordered quantities of the requisition picker and the requisition query), the orders a
-- receiving report names (orders without movement) and the register's newest-first lists.

CREATE INDEX ixInvPODetailsRIV ON tbInvPODetails (RIVRecordNumber, ItemID);
CREATE INDEX ixInvRRHeaderPO ON tbInvRRHeader (PORecordNumber);
CREATE INDEX ixInvRRDetailsPORecord ON tbInvRRDetails (PORecordNumber);
CREATE INDEX ixInvRRDetailsPOSequence ON tbInvRRDetails (POSequenceNumber);
CREATE INDEX ixInvPOHeaderDate ON tbInvPOHeader (OrderDate, RecordNumber);
