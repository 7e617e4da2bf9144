-- Purchase-order entry: what two workstations working on one order need.

-- Every save and cancel of an order raises EditCount in its transaction and writes only while the
-- count is the one its window loaded, so of two workstations on one order the later writes nothing.
ALTER TABLE tbInvPOHeader ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;

-- The register, batch printing and receiving find an order by its number alone: one number, one
-- order (an order without a number yet holds NULL).
DROP INDEX ixInvPOHeaderNumber;
CREATE UNIQUE INDEX ixInvPOHeaderNumber ON tbInvPOHeader (PONumber);

-- Re-ordering finds the back-ordered lines of an order; the for-order list the open lines of a
-- location.
CREATE INDEX ixInvPODetailsLocation ON tbInvPODetails (LocationID, ItemID);
