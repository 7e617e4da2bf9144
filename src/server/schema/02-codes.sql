-- Code tables: the small master files kept by the build-file windows, and the lists that are
-- maintained outside the program (purchase types, PO levels, currencies, cabinets, approvers,
-- the formulary tree). Codes named "...ID" that the windows number "largest plus one" are text
-- holding digits unless the windows treat them as numbers.

CREATE TABLE tbInvTerms (
    TermsID INTEGER NOT NULL PRIMARY KEY,
    Terms VARCHAR(50),
    NoDays INTEGER,
    Status VARCHAR(1)
);

CREATE TABLE tbInvUnitOfMeasure (
    UnitOfMeasureID INTEGER NOT NULL PRIMARY KEY,
    UnitOfMeasure VARCHAR(50),
    Status VARCHAR(1)
);

CREATE TABLE tbInvGroupType (
    GroupCode INTEGER NOT NULL PRIMARY KEY,
    GroupDescription VARCHAR(50),
    Status VARCHAR(1)
);

-- The status column of categories and kits is called Active ("A"/"I").
CREATE TABLE tbInvCategory (
    CategoryID VARCHAR(10) NOT NULL PRIMARY KEY,
    Category VARCHAR(50),
    Active VARCHAR(1)
);

CREATE TABLE tbInvSubClass (
    SubClassID VARCHAR(10) NOT NULL PRIMARY KEY,
    SubClassDesc VARCHAR(100),
    Status VARCHAR(1)
);

CREATE TABLE tbInvKit (
    KitID VARCHAR(10) NOT NULL PRIMARY KEY,
    Kit VARCHAR(50),
    Active VARCHAR(1)
);

CREATE TABLE tbInvPrescriptionInMaster (
    PrescriptionID VARCHAR(10) NOT NULL PRIMARY KEY,
    Prescription VARCHAR(50),
    Status VARCHAR(1)
);

CREATE TABLE tbInvAntibioticClass (
    AntibioticClassID VARCHAR(10) NOT NULL PRIMARY KEY,
    AntibioticClass VARCHAR(50),
    Status VARCHAR(1),
    WithReturnPolicy SMALLINT,
    ReturnDays INTEGER
);

-- Maintained outside the program; its presence (with tbInvMaster.AntimicrobialClassID) switches
-- the antimicrobial class of the item master on.
CREATE TABLE tbInvAntimicrobialClass (
    AntimicrobialClassID INTEGER NOT NULL PRIMARY KEY,
    AntimicrobialClass VARCHAR(50),
    Status VARCHAR(1)
);

-- ClassificationType "D" drug / "N" non-drug; isFixedAsset 1 non-stock, 0 stock; Starter 1 marks
-- the classification a list shows first.
CREATE TABLE tbInvClassification (
    ItemClassificationID VARCHAR(10) NOT NULL PRIMARY KEY,
    ItemClassificationName VARCHAR(100),
    Status VARCHAR(1),
    ClassificationType VARCHAR(1),
    isFixedAsset SMALLINT,
    Starter SMALLINT
);
CREATE INDEX ixInvClassificationName ON tbInvClassification (ItemClassificationName);

-- Location types and business types: the location row keeps their keys as text too.
CREATE TABLE tbInvLocationType (
    LocationTypeID VARCHAR(5) NOT NULL PRIMARY KEY,
    LocationType VARCHAR(50),
    Status VARCHAR(1)
);

CREATE TABLE tbInvBusinessType (
    BusinessTypeID VARCHAR(5) NOT NULL PRIMARY KEY,
    BusinessType VARCHAR(50),
    Status VARCHAR(1)
);

-- The division picker shows SELECT * by position: ID first, name second.
CREATE TABLE tbInvDivision (
    DivisionID VARCHAR(4) NOT NULL PRIMARY KEY,
    DivisionName VARCHAR(50),
    Status VARCHAR(1)
);

-- Sections, procurement methods and sources of funding are shown by SELECT * in column order.
CREATE TABLE tbInvSection (
    ID INTEGER NOT NULL PRIMARY KEY,
    SectionName VARCHAR(30),
    isActive SMALLINT
);

CREATE TABLE tbinvProcurementMethods (
    ID INTEGER NOT NULL PRIMARY KEY,
    Method VARCHAR(100),
    isActive SMALLINT
);

CREATE TABLE tbinvSourceOfFundings (
    ID INTEGER NOT NULL PRIMARY KEY,
    SourceName VARCHAR(100),
    isActive SMALLINT
);

CREATE TABLE tbInvProcurement (
    ProcurementID INTEGER NOT NULL PRIMARY KEY,
    Procurement VARCHAR(100)
);

-- Currency 0 (the local currency) is not stored: the list adds it.
CREATE TABLE tbInvCurrency (
    CurrencyID INTEGER NOT NULL PRIMARY KEY,
    Currency VARCHAR(50),
    ValueInPeso NUMERIC(19,4)
);

-- 1 PO, 2 JO, 3 APR, 4 Consignment.
CREATE TABLE tbInvPOLevel (
    ID INTEGER NOT NULL PRIMARY KEY,
    POLevel VARCHAR(30)
);

-- Receiving transaction types: 1 regular purchase, 2 emergency purchase, 3 free goods,
-- 4 donations, 5 consignment. IsAuto marks the types offered to automatic receiving.
CREATE TABLE tbinvPUType (
    PU_ID INTEGER NOT NULL PRIMARY KEY,
    PU_Name VARCHAR(50),
    Active SMALLINT,
    NeedsPO SMALLINT NOT NULL DEFAULT 0,
    isEP SMALLINT NOT NULL DEFAULT 0,
    IsAuto SMALLINT NOT NULL DEFAULT 0
);

CREATE TABLE tbPharmaCardType (
    CardTypeID INTEGER NOT NULL PRIMARY KEY,
    CardTypeName VARCHAR(50),
    Status VARCHAR(1)
);

CREATE TABLE tbInvCabinet (
    CabinetID INTEGER NOT NULL PRIMARY KEY,
    CabinetName VARCHAR(50),
    Status VARCHAR(1)
);

-- Names offered as the approver of a purchase order.
CREATE TABLE tbInvApprovedBy (
    Name VARCHAR(100) NOT NULL PRIMARY KEY
);

-- One-row tables of general mark-ups (percent).
CREATE TABLE tbInvHMOMarkUp (
    HMOMarkup DOUBLE PRECISION
);

CREATE TABLE tbPharmaPireldaMarkup (
    Markup DOUBLE PRECISION
);

-- The sayings the welcome window shows, one picked per day.
CREATE TABLE tbInvSaying (
    SayingID INTEGER NOT NULL PRIMARY KEY,
    Saying VARCHAR(500),
    Saying2 VARCHAR(500),
    Verse VARCHAR(200)
);

-- The formulary: classifications, generic names and the tree that links them (Node_Type 2 is a
-- generic; the first segment of a generic's Node_Key before "." is its classification's key).
CREATE TABLE tbforClassification (
    ClassificationID VARCHAR(10) NOT NULL PRIMARY KEY,
    ClassificationName VARCHAR(100),
    Node_Key VARCHAR(50)
);
CREATE INDEX ixForClassificationNode ON tbforClassification (Node_Key);

-- Status "0" marks a generic name the lookups offer.
CREATE TABLE tbForGeneric (
    GenericID VARCHAR(20) NOT NULL PRIMARY KEY,
    GenericName VARCHAR(150),
    ClassificationID VARCHAR(10),
    Status VARCHAR(1)
);
CREATE INDEX ixForGenericName ON tbForGeneric (GenericName);

CREATE TABLE tbForNodes (
    Node_ID VARCHAR(30) NOT NULL,
    Node_Type INTEGER,
    Node_Key VARCHAR(50)
);
CREATE INDEX ixForNodesID ON tbForNodes (Node_ID, Node_Type);
