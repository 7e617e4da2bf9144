-- Start-up: hospital profile, switches, user rights, report rights, the user log, and the
-- suite's password table.

CREATE TABLE tbHospitalInfo (
    Company VARCHAR(150),
    Address1 VARCHAR(250),
    POMonthsToDeliver DOUBLE PRECISION,
    MinimumOrAverage SMALLINT,
    isPOEntered SMALLINT,
    isWDNumberEntered SMALLINT,
    VAT DOUBLE PRECISION,
    ClientName VARCHAR(30),
    isWDPerLocation SMALLINT,
    isPORePrint SMALLINT,
    isListCost SMALLINT,
    isZeroVoucher SMALLINT,
    isPireldaMarkUp SMALLINT,
    IsCanConvert SMALLINT,
    IsAllowMultiPO SMALLINT,
    IsCanCovertKit SMALLINT,
    IsPOAllRights SMALLINT,
    IsRIVAllRights SMALLINT,
    IsRRAllRights SMALLINT,
    IsApproveCorrection SMALLINT,
    IsLoadProgram SMALLINT,
    IsWDEntered SMALLINT,
    IsRSAutomatic SMALLINT,
    IsUpdateWDPostingDate SMALLINT,
    IsPrintRRWithCorrection SMALLINT,
    IsRIVSupplier SMALLINT,
    IsHasValidation SMALLINT,
    IsRRDecimal SMALLINT,
    RRDecimalPoint SMALLINT,
    -- written by the system options window
    SSL DOUBLE PRECISION,
    isAutomaticRR SMALLINT,
    AddVATSellingPrice SMALLINT,
    NumOfMonths DOUBLE PRECISION,
    ForOrderRounding DOUBLE PRECISION,
    PostingDateInterval VARCHAR(20),
    DOHUserName VARCHAR(50),
    DOHPassword VARCHAR(200),
    -- the default signatories of receiving documents (employee IDs)
    ReceivingOfficerID VARCHAR(20),
    ValidatingOfficerID VARCHAR(20)
);

-- Maintained outside the program; a key may stand twice, the readers say which row wins.
CREATE TABLE tbInvSwitch (
    IDKey VARCHAR(10),
    KeyValue SMALLINT,
    Description VARCHAR(200)
);
CREATE INDEX ixInvSwitchKey ON tbInvSwitch (IDKey);

CREATE TABLE tbInvUserSettings (
    UserID VARCHAR(20) NOT NULL PRIMARY KEY,
    isPOTransaction SMALLINT, isPODelete SMALLINT, isPU SMALLINT, isWD SMALLINT, isRT SMALLINT,
    isAD SMALLINT, isMaster SMALLINT, isMasterIPM SMALLINT, isMasterOPM SMALLINT, isMasterLC SMALLINT,
    isMasterAC SMALLINT, isMasterPacking SMALLINT, IsLocation SMALLINT, isLocationIPM SMALLINT,
    isLocationOPP SMALLINT, isLocationIPP SMALLINT, isLocationOPM SMALLINT, isLocationTable SMALLINT,
    isSupplierTable SMALLINT, isProdClassTable SMALLINT, isTermsTable SMALLINT, isUOMTable SMALLINT,
    isUpdateIPP SMALLINT, isUpdateOPP SMALLINT, isRecomputeInvBalance SMALLINT,
    isUpdateStockCardBalance SMALLINT, isSystemSettings SMALLINT, isRIV SMALLINT, isRIVDelete SMALLINT,
    isUpdateLocationTable SMALLINT, isViewCompanyPrice SMALLINT, isVerifyInventoryRequest SMALLINT,
    isViewMarkUp SMALLINT, isApproveRIV SMALLINT, isPOCreate SMALLINT, isPOEdit SMALLINT, isRIVCreate SMALLINT,
    isRIVEdit SMALLINT, isRRCreate SMALLINT, isRREdit SMALLINT, isRRDelete SMALLINT,
    isApproveRRCorrection SMALLINT, isApproveWDCorrection SMALLINT, IsAllowEditTransDate SMALLINT,
    isBuildMenus SMALLINT, isMinstocklevel SMALLINT, isMaxStockLevel SMALLINT, isRRAdjust SMALLINT,
    PPMPAllocation SMALLINT, PPMPPosting SMALLINT, PPMPUnpost SMALLINT, isRO SMALLINT, isROPost SMALLINT,
    isROUnPost SMALLINT, isAveInvent SMALLINT, isRIVPost SMALLINT, CanSaveEditMaster SMALLINT,
    InpatientVA SMALLINT, OutpatientVA SMALLINT, InpatientHMO SMALLINT, OutpatientHMO SMALLINT,
    isVARates SMALLINT, isHMORates SMALLINT,
    -- the letter the user's purchase-order numbers end with; '' for none
    POSuffix VARCHAR(1)
);

CREATE TABLE tbInvUserSettingsReport (
    UserID VARCHAR(20) NOT NULL PRIMARY KEY,
    isStockCard SMALLINT, isMILByLoc SMALLINT, isMILCon SMALLINT, isMILBir SMALLINT, isPSL SMALLINT,
    isForOrder SMALLINT, isSumOfIssuance SMALLINT, isPriceList SMALLINT, isFormRep SMALLINT,
    isExpiringDrugs SMALLINT, isInvMon SMALLINT, isSumOfSales SMALLINT, isPrintInv SMALLINT,
    isPrintRR SMALLINT, isPrintMRIS SMALLINT, isPrintReturn SMALLINT, isRepOnCor SMALLINT,
    isPrintPIP SMALLINT, isPrintPC SMALLINT, isPrintPRRep SMALLINT, isUnPORep SMALLINT,
    isPRQuery SMALLINT, isRepDiscSup SMALLINT, isRepListRR SMALLINT, isDOHRep SMALLINT
);

-- One line per user action; the date and time are the server's.
CREATE TABLE tbInvUserLog (
    LogID @AUTOID@,
    UserID VARCHAR(20) NOT NULL,
    ModuleName VARCHAR(30) NOT NULL,
    LogText VARCHAR(1000) NOT NULL,
    LogDate TIMESTAMP NOT NULL
);
CREATE INDEX ixInvUserLogUser ON tbInvUserLog (UserID, LogDate);

CREATE TABLE PASSWORD.tbPasswordMain (
    EmployeeId VARCHAR(20) NOT NULL PRIMARY KEY,
    Password VARCHAR(200),
    departmentid VARCHAR(10),
    Right_Code1 VARCHAR(5),
    Right_Code2 VARCHAR(5),
    LastName VARCHAR(60),
    FirstName VARCHAR(60),
    MiddleName VARCHAR(60)
);
