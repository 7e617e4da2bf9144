-- Master records: the version a window reads with a record and saves against.

-- Every save of a supplier, a location, a code-table row or a kit's component raises EditCount in
-- its transaction and writes only while the count is the one its window read, so of two
-- workstations editing one record the later writes nothing instead of putting back what it read.
-- Work that is not an edit of the record (stock raising a location's WDCounter) leaves it alone.
ALTER TABLE tbInvSupplier ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvLocation ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvCategory ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvKit ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvPrescriptionInMaster ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvSubClass ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvLocationType ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvBusinessType ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvUnitOfMeasure ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvTerms ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvGroupType ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbPharmaCardType ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvClassification ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvDivision ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvAntibioticClass ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvKitItems ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvSection ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbinvProcurementMethods ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbinvSourceOfFundings ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;

-- The price tables the pricing windows save: each cost range (whose version also stands for its
-- table of rates) and each card type's discount of an item. The room classes get no column: other
-- systems of the hospital write that shared file by position.
ALTER TABLE tbinvPriceRange ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbinvPriceRangePH ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbPharmaDiscountedItems ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;
