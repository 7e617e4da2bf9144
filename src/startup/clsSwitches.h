/*
 * Keeps feature switches in memory and answers them as plain booleans. Load fills the object from
 * the database; after that the numbered getters and most named ones hand their number to Switch,
 * which puts the site rule on top of the stored value. Keys of any text are answered by value(),
 * and readKeys gives the same reading without needing an object. A few flags live outside the
 * numbered slots in members of their own. All members start out false or empty, so before a load a
 * getter can answer True only through a site rule or a setter.
 */
#pragma once
// The feature switches of table tbInvSwitch, loaded at once and answered from memory. Some
// switches answer True for fixed client sites whatever the table says. Four flags tell whether
// optional columns and tables exist in the database.
#include "db/Connection.h"

#include <QHash>
#include <array>
#include <optional>

// modInventory.h holds the program-wide instance, gclsSwitches. loadHospitalInfo loads it after
// the client name has been read, and resetProgramState assigns a fresh object over it, which puts
// each member back to its initializer. The class therefore has to stay default-constructible and
// assignable.
class clsSwitches {
public:
    // Public and writable from outside, unlike the private flags at the end of the class. False is
    // also what it holds before any load, so it proves the column absent only once loaded() is
    // true.
    bool Column_tbInvMaster_isRetail = false;

    // Reads every switch, then probes the optional columns and table: three statements.
    void Load(db::Connection& connection);
    // Tells an object that was never loaded from one whose switches are all off; the slots alone
    // cannot, since they start false.
    bool loaded() const { return m_loaded; }

    // The stored value of a key as GetSwitch compares keys: as text, trailing blanks ignored on
    // both sides, a NULL value off. Nothing for a key the table does not hold; where a key stands
    // twice, the first row read.
    std::optional<bool> value(const QString& key) const;

    // Every stored key with its value by the rules of value() (one statement): GetSwitch's
    // reading for one piece of work.
    static QHash<QString, bool> readKeys(db::Connection& connection);
    // A key as the table compares it: trailing blanks dropped.
    static QString keyOf(const QString& key);

    // Switch n (1 to 226) with its site rule applied; any other number gives False.
    bool Switch(int n) const;
    // The stored value without any site rule.
    bool stored(int n) const;
    // The client sites for which a switch answers True whatever the table says.
    static QStringList sitesFor(int n);

    // Goes through Switch and not stored, as the other slot-backed getters do, so the site rule
    // counts. A caller that needs the bare value has to ask stored(224).
    bool EnableSearchSupplierInPO() const { return Switch(224); }
    // A plain member with its own setter: the getter returns what the member holds and no site
    // rule is applied. It has no number among the getters here.
    void setEnableUnrestricted(bool v) { m_enableUnrestricted = v; }
    bool EnableUnrestricted() const { return m_enableUnrestricted; }
    // The same kind of pair as the one above, in a separate member, so setting one leaves the
    // other alone.
    void setEnableExcludeInAutoMarkup(bool v) { m_enableExcludeInAutoMarkup = v; }
    bool EnableExcludeInAutoMarkup() const { return m_enableExcludeInAutoMarkup; }
    // Overwrites slot 223 in memory only: neither the table nor m_keys changes, so
    // GetSwitch("223"), which asks the table, can answer differently afterwards. The getter still
    // passes through Switch, so at a site listed for 223 the answer stays True even after false
    // was set.
    void setPriceTablePharmacyRange(bool v) { m_slots[223] = v; }
    bool PriceTablePharmacyRange() const { return Switch(223); }
    // Has no setter, so outside code can only read it. It returns a member directly, without a
    // slot or a site rule.
    bool EnableAntimicrobialClass() const { return m_enableAntimicrobialClass; }
    // 225 and 226 are the highest numbers. Another switch needs a larger m_slots as well as a
    // wider range in Switch, which answers False above 226.
    bool EnableLocationInFastMovingReport() const { return Switch(225); }
    bool EnableLocationInSlowMovingDrugs() const { return Switch(226); }

    // The getters from here on are one-line forwards: SwitchN passes N, so Switch57 answers
    // Switch(57). Name and argument must be kept equal by hand, because a wrong argument still
    // compiles and silently reads another switch. Numbers 64, 89, 99 and 201 to 222 carry names in
    // place of the number, so a search for one of those has to look for the argument.
    bool Switch1() const { return Switch(1); }
    bool Switch2() const { return Switch(2); }
    bool Switch3() const { return Switch(3); }
    bool Switch4() const { return Switch(4); }
    bool Switch5() const { return Switch(5); }
    bool Switch6() const { return Switch(6); }
    bool Switch7() const { return Switch(7); }
    bool Switch8() const { return Switch(8); }
    bool Switch9() const { return Switch(9); }
    bool Switch10() const { return Switch(10); }
    bool Switch11() const { return Switch(11); }
    bool Switch12() const { return Switch(12); }
    bool Switch13() const { return Switch(13); }
    bool Switch14() const { return Switch(14); }
    bool Switch15() const { return Switch(15); }
    bool Switch16() const { return Switch(16); }
    bool Switch17() const { return Switch(17); }
    bool Switch18() const { return Switch(18); }
    bool Switch19() const { return Switch(19); }
    bool Switch20() const { return Switch(20); }
    bool Switch21() const { return Switch(21); }
    bool Switch22() const { return Switch(22); }
    bool Switch23() const { return Switch(23); }
    bool Switch24() const { return Switch(24); }
    bool Switch25() const { return Switch(25); }
    bool Switch26() const { return Switch(26); }
    bool Switch27() const { return Switch(27); }
    bool Switch28() const { return Switch(28); }
    bool Switch29() const { return Switch(29); }
    bool Switch30() const { return Switch(30); }
    bool Switch31() const { return Switch(31); }
    bool Switch32() const { return Switch(32); }
    bool Switch33() const { return Switch(33); }
    bool Switch34() const { return Switch(34); }
    bool Switch35() const { return Switch(35); }
    bool Switch36() const { return Switch(36); }
    bool Switch37() const { return Switch(37); }
    bool Switch38() const { return Switch(38); }
    bool Switch39() const { return Switch(39); }
    bool Switch40() const { return Switch(40); }
    bool Switch41() const { return Switch(41); }
    bool Switch42() const { return Switch(42); }
    bool Switch43() const { return Switch(43); }
    bool Switch44() const { return Switch(44); }
    bool Switch45() const { return Switch(45); }
    bool Switch46() const { return Switch(46); }
    bool Switch47() const { return Switch(47); }
    bool Switch48() const { return Switch(48); }
    bool Switch49() const { return Switch(49); }
    bool Switch50() const { return Switch(50); }
    bool Switch51() const { return Switch(51); }
    bool Switch52() const { return Switch(52); }
    bool Switch53() const { return Switch(53); }
    bool Switch54() const { return Switch(54); }
    bool Switch55() const { return Switch(55); }
    bool Switch56() const { return Switch(56); }
    bool Switch57() const { return Switch(57); }
    bool Switch58() const { return Switch(58); }
    bool Switch59() const { return Switch(59); }
    bool Switch60() const { return Switch(60); }
    bool Switch61() const { return Switch(61); }
    bool Switch62() const { return Switch(62); }
    bool Switch63() const { return Switch(63); }
    // Slot 64, which is why no Switch64 stands between Switch63 and Switch65.
    bool CanCancelPO() const { return Switch(64); }
    bool Switch65() const { return Switch(65); }
    bool Switch66() const { return Switch(66); }
    bool Switch67() const { return Switch(67); }
    bool Switch68() const { return Switch(68); }
    bool Switch69() const { return Switch(69); }
    bool Switch70() const { return Switch(70); }
    bool Switch71() const { return Switch(71); }
    bool Switch72() const { return Switch(72); }
    bool Switch73() const { return Switch(73); }
    bool Switch74() const { return Switch(74); }
    bool Switch75() const { return Switch(75); }
    bool Switch76() const { return Switch(76); }
    bool Switch77() const { return Switch(77); }
    bool Switch78() const { return Switch(78); }
    bool Switch79() const { return Switch(79); }
    bool Switch80() const { return Switch(80); }
    bool Switch81() const { return Switch(81); }
    bool Switch82() const { return Switch(82); }
    bool Switch83() const { return Switch(83); }
    bool Switch84() const { return Switch(84); }
    bool Switch85() const { return Switch(85); }
    bool Switch86() const { return Switch(86); }
    bool Switch87() const { return Switch(87); }
    bool Switch88() const { return Switch(88); }
    // Slot 89; there is no Switch89.
    bool Socialize() const { return Switch(89); }
    bool Switch90() const { return Switch(90); }
    bool Switch91() const { return Switch(91); }
    bool Switch92() const { return Switch(92); }
    bool Switch93() const { return Switch(93); }
    bool Switch94() const { return Switch(94); }
    bool Switch95() const { return Switch(95); }
    bool Switch96() const { return Switch(96); }
    bool Switch97() const { return Switch(97); }
    bool Switch98() const { return Switch(98); }
    // Slot 99; there is no Switch99.
    bool CheckRemainingQty() const { return Switch(99); }
    bool Switch100() const { return Switch(100); }
    bool Switch101() const { return Switch(101); }
    bool Switch102() const { return Switch(102); }
    // RightCondition in modInventory.h has values named Switch103 and Switch104, so a change to
    // the meaning of either number must be checked against the user rights too.
    bool Switch103() const { return Switch(103); }
    bool Switch104() const { return Switch(104); }
    bool Switch105() const { return Switch(105); }
    bool Switch106() const { return Switch(106); }
    bool Switch107() const { return Switch(107); }
    bool Switch108() const { return Switch(108); }
    bool Switch109() const { return Switch(109); }
    bool Switch110() const { return Switch(110); }
    bool Switch111() const { return Switch(111); }
    bool Switch112() const { return Switch(112); }
    bool Switch113() const { return Switch(113); }
    bool Switch114() const { return Switch(114); }
    bool Switch115() const { return Switch(115); }
    bool Switch116() const { return Switch(116); }
    bool Switch117() const { return Switch(117); }
    bool Switch118() const { return Switch(118); }
    // loadHospitalInfo does not use this getter for gblnAddVATInPatient. It calls
    // GetSwitch("119"), which applies no site rule and reads the table apart from this object, so
    // the two can differ at a site listed for 119 or when the table has changed since Load.
    bool Switch119() const { return Switch(119); }
    // The same holds for gblnAddVATOutPatient and GetSwitch("120").
    bool Switch120() const { return Switch(120); }
    bool Switch121() const { return Switch(121); }
    bool Switch122() const { return Switch(122); }
    bool Switch123() const { return Switch(123); }
    bool Switch124() const { return Switch(124); }
    bool Switch125() const { return Switch(125); }
    bool Switch126() const { return Switch(126); }
    bool Switch127() const { return Switch(127); }
    bool Switch128() const { return Switch(128); }
    bool Switch129() const { return Switch(129); }
    bool Switch130() const { return Switch(130); }
    bool Switch131() const { return Switch(131); }
    bool Switch132() const { return Switch(132); }
    bool Switch133() const { return Switch(133); }
    bool Switch134() const { return Switch(134); }
    bool Switch135() const { return Switch(135); }
    bool Switch136() const { return Switch(136); }
    bool Switch137() const { return Switch(137); }
    bool Switch138() const { return Switch(138); }
    bool Switch139() const { return Switch(139); }
    bool Switch140() const { return Switch(140); }
    bool Switch141() const { return Switch(141); }
    bool Switch142() const { return Switch(142); }
    bool Switch143() const { return Switch(143); }
    bool Switch144() const { return Switch(144); }
    bool Switch145() const { return Switch(145); }
    bool Switch146() const { return Switch(146); }
    bool Switch147() const { return Switch(147); }
    bool Switch148() const { return Switch(148); }
    bool Switch149() const { return Switch(149); }
    bool Switch150() const { return Switch(150); }
    bool Switch151() const { return Switch(151); }
    bool Switch152() const { return Switch(152); }
    bool Switch153() const { return Switch(153); }
    bool Switch154() const { return Switch(154); }
    bool Switch155() const { return Switch(155); }
    bool Switch156() const { return Switch(156); }
    bool Switch157() const { return Switch(157); }
    bool Switch158() const { return Switch(158); }
    bool Switch159() const { return Switch(159); }
    bool Switch160() const { return Switch(160); }
    bool Switch161() const { return Switch(161); }
    bool Switch162() const { return Switch(162); }
    bool Switch163() const { return Switch(163); }
    bool Switch164() const { return Switch(164); }
    bool Switch165() const { return Switch(165); }
    bool Switch166() const { return Switch(166); }
    bool Switch167() const { return Switch(167); }
    bool Switch168() const { return Switch(168); }
    bool Switch169() const { return Switch(169); }
    bool Switch170() const { return Switch(170); }
    bool Switch171() const { return Switch(171); }
    bool Switch172() const { return Switch(172); }
    bool Switch173() const { return Switch(173); }
    bool Switch174() const { return Switch(174); }
    bool Switch175() const { return Switch(175); }
    bool Switch176() const { return Switch(176); }
    bool Switch177() const { return Switch(177); }
    bool Switch178() const { return Switch(178); }
    bool Switch179() const { return Switch(179); }
    bool Switch180() const { return Switch(180); }
    bool Switch181() const { return Switch(181); }
    bool Switch182() const { return Switch(182); }
    bool Switch183() const { return Switch(183); }
    bool Switch184() const { return Switch(184); }
    bool Switch185() const { return Switch(185); }
    bool Switch186() const { return Switch(186); }
    bool Switch187() const { return Switch(187); }
    bool Switch188() const { return Switch(188); }
    bool Switch189() const { return Switch(189); }
    bool Switch190() const { return Switch(190); }
    bool Switch191() const { return Switch(191); }
    bool Switch192() const { return Switch(192); }
    bool Switch193() const { return Switch(193); }
    bool Switch194() const { return Switch(194); }
    bool Switch195() const { return Switch(195); }
    bool Switch196() const { return Switch(196); }
    bool Switch197() const { return Switch(197); }
    bool Switch198() const { return Switch(198); }
    bool Switch199() const { return Switch(199); }
    bool Switch200() const { return Switch(200); }
    // From 201 on the getters have names, but the number remains the only link to the stored
    // switch: renaming a getter leaves its value alone, while changing its argument points it at
    // another switch.
    bool mnuConsumptionAllLocationVisible() const { return Switch(201); }
    bool mnuConsumptionByLocationVisible() const { return Switch(202); }
    // 203 to 206 are worded in the negative: True means the restriction applies, and an unset
    // slot, being False, means it does not. Code that enables a control has to invert the answer.
    bool frmAdjustCountDisabled() const { return Switch(203); }
    bool frmPurchaseRecordingTransDateDisabled() const { return Switch(204); }
    bool frmPurchaseRecordingPODateDisabled() const { return Switch(205); }
    bool frmPurchaseRecordingInvoiceDateDisabled() const { return Switch(206); }
    // 207, 208 and 209 are separate slots, so storing one does not change the others. The range
    // flag that goes with 208 by name is slot 223, near the top of the class with its setter.
    bool PriceTable() const { return Switch(207); }
    bool PriceTablePharmacy() const { return Switch(208); }
    bool PriceTableCSR() const { return Switch(209); }
    bool EditRoomRates() const { return Switch(210); }
    // 211 and 212 are negative as well and independent of each other: one can be True while the
    // other is False.
    bool disablePurchaseRecordingAutoComputeNetAmount() const { return Switch(211); }
    bool disablePurchaseRecordingAutoComputeGrossAmount() const { return Switch(212); }
    bool enableSocializePricingHMORates() const { return Switch(213); }
    bool enablePNF() const { return Switch(214); }
    bool enableRRUpdateAvgCostAllLocation() const { return Switch(215); }
    bool enableRRAddVatToListCost() const { return Switch(216); }
    // A negative among positive neighbours: 215, 216 and 218 switch something on, this one
    // switches something off, so a condition copied from them has the opposite sense here.
    bool disableSubtractDiscountToNetCost() const { return Switch(217); }
    bool enableListPOItemUsingTransnum() const { return Switch(218); }
    bool EnableClosePO() const { return Switch(219); }
    bool EnableReportInventoryListPerLocation() const { return Switch(220); }
    bool EnableReportItemMonitoringPerItem() const { return Switch(221); }
    // Ends the run. With 223 to 226 at the top of the class, each number from 1 to 226 has exactly
    // one named or numbered getter.
    bool EnableInventoryMonitoringAllLocations() const { return Switch(222); }

private:
    // 227 places make 0 to 226 the valid indexes, so a switch number is its own index with no
    // subtraction: switch 1 is m_slots[1] and switch 226 is the last place. The braces set each
    // slot to false. The [] of std::array does not check its index, so a number has to be tested
    // against 1 to 226 before it is used; 227 would already read past the end.
    std::array<bool, 227> m_slots{};   // slot n holds switch n; 0 unused
    // The hash compares exact text, so a key must pass through keyOf before it is looked up: a
    // stored "119  " is held as "119", and asking for "119 " untrimmed would miss it. Unlike
    // m_slots it can hold keys that are not numbers. QHash::insert replaces an earlier value, so
    // whoever fills it must skip keys already present to let the first row win.
    QHash<QString, bool> m_keys;       // every key, trailing blanks removed
    bool m_loaded = false;
    // This flag and the two below stand outside m_slots, so filling or clearing the slots does not
    // touch them.
    bool m_enableAntimicrobialClass = false;
    bool m_enableExcludeInAutoMarkup = false;
    bool m_enableUnrestricted = false;
};
