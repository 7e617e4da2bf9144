-- Receiving reports: what two workstations working on one report need.

-- Every save, posting and deletion of a receiving report raises EditCount in its transaction and
-- writes only while the count is the one its window loaded, so of two workstations on one report
-- the later writes nothing.
ALTER TABLE tbInvRRHeader ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
