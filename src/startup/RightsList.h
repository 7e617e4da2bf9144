/*
 * Holds two lists as macros that take another macro, X, and apply it to each entry in turn.
 * Nothing is declared here: code that expands a list with its own X can produce fields, column
 * names or reading steps from the same entries, which keeps them in step. In the first list X
 * receives a name and a condition, a bare word to which the expanding code must give a meaning.
 * Reordering entries changes the order of whatever is generated from them.
 */
#pragma once
// The user-right and report-right columns, in the order the loaders read them, with the
// condition under which each is loaded.

#define INV_USER_RIGHTS(X) \
    X(isPOTransaction, Always) \
    X(isPODelete, Always) \
    X(isPU, Always) \
    X(isWD, Always) \
    X(isRT, Always) \
    X(isAD, Always) \
    X(isMaster, Always) \
    X(isMasterIPM, Always) \
    X(isMasterOPM, Always) \
    X(isMasterLC, Always) \
    X(isMasterAC, Always) \
    X(isMasterPacking, Always) \
    X(IsLocation, Always) \
    X(isLocationIPM, Always) \
    X(isLocationOPP, Always) \
    X(isLocationIPP, Always) \
    X(isLocationOPM, Always) \
    X(isLocationTable, Always) \
    X(isSupplierTable, Always) \
    X(isProdClassTable, Always) \
    X(isTermsTable, Always) \
    X(isUOMTable, Always) \
    X(isUpdateIPP, Always) \
    X(isUpdateOPP, Always) \
    X(isRecomputeInvBalance, Always) \
    X(isUpdateStockCardBalance, Always) \
    X(isSystemSettings, Always) \
    X(isRIV, Always) \
    X(isRIVDelete, Always) \
    X(isUpdateLocationTable, Always) \
    X(isPOCreate, Always) \
    X(isPOEdit, Always) \
    X(isRIVCreate, Always) \
    X(isRIVEdit, Always) \
    X(isRRCreate, Always) \
    X(isRREdit, Always) \
    X(isRRDelete, Always) \
    X(isBuildMenus, SiteVloxGovrt) \
    X(isMinstocklevel, Always) \
    X(isMaxStockLevel, ColumnExists) \
    X(isRRAdjust, SiteTruk) \
    X(PPMPAllocation, SiteQ7tx) \
    X(PPMPPosting, SiteQ7tx) \
    X(PPMPUnpost, SiteQ7tx) \
    X(isRO, SiteQ7tx) \
    X(isROPost, SiteQ7tx) \
    X(isROUnPost, SiteQ7tx) \
    X(isAveInvent, ColumnExists) \
    X(isRIVPost, ColumnExists) \
    X(CanSaveEditMaster, ColumnExists) \
    X(InpatientVA, Switch103) \
    X(OutpatientVA, Switch103) \
    X(InpatientHMO, Switch104) \
    X(OutpatientHMO, Switch104) \
    X(isVARates, Switch103) \
    X(isHMORates, Switch104)

// X takes one argument here, as these entries carry no condition. An entry added after the last
// one needs a backslash on the line before it. Don't put a // comment between entries: lines are
// joined before comments are removed, so it would swallow the rest of the list.
#define INV_REPORT_RIGHTS(X) \
    X(isStockCard) \
    X(isMILByLoc) \
    X(isMILCon) \
    X(isMILBir) \
    X(isPSL) \
    X(isForOrder) \
    X(isSumOfIssuance) \
    X(isPriceList) \
    X(isFormRep) \
    X(isExpiringDrugs) \
    X(isInvMon) \
    X(isSumOfSales) \
    X(isPrintInv) \
    X(isPrintRR) \
    X(isPrintMRIS) \
    X(isPrintReturn) \
    X(isRepOnCor) \
    X(isPrintPIP) \
    X(isPrintPC) \
    X(isPrintPRRep) \
    X(isUnPORep) \
    X(isPRQuery) \
    X(isRepDiscSup) \
    X(isRepListRR) \
    X(isDOHRep)
