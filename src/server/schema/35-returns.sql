-- Returns to suppliers.

-- The lines of a return keep the order they were entered in.
ALTER TABLE tbInvRRDetails ADD COLUMN LineNo INTEGER;
-- What a supplier's returns at a location took back against one invoice; it also serves every
-- seek by supplier, location and document kind, so the shorter index on those three goes.
DROP INDEX ixInvRRHeaderSupplier;
CREATE INDEX ixInvRRHeaderReturnInvoice ON tbInvRRHeader (SupplierID, LocationID, SummaryCode, DocNum);
