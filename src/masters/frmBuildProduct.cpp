// The item master window: its construction, opening and closing, the two tabs and the listing.
#include "masters/frmBuildProduct.h"

#include "AppError.h"
#include "Currency.h"
#include "masters/frmBuildProductParts.h"
#include "masters/frmPriceIncrease.h"
#include "reporting/ReportServices.h"
#include "server/procs/masters/ItemMasterProcs.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <algorithm>

INV_REGISTER_WINDOW(frmBuildProduct)

using namespace modInventory;
using namespace buildproduct;

namespace {

// Decides whether a listed value gets the amount format. Invalid and null values are refused
// first; the built-in number types pass on their type alone, and anything else must be a Currency
// or have text that reads as a number. Thus the text "12.5" passes, while an empty cell does not.
bool isNumberValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return false;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Double:
    case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Currency>() || modTools::IsNumeric(v.toString());
    }
}

// Column widths in twips (0: the grid's own).
constexpr int kListWidths[] = {1000, 1500, 3000, 2600, 3000, 1000, 1000, 900, 800, 0, 0};
// RefreshData aligns this column to the right and FormatDisplayAmount sets its number format, so
// both depend on the list procedures returning the amount in this position.
constexpr int kAmountColumn = 9;

// A click on the text of a combo box whose text cannot be typed opens its list.
class OpenListOnClick : public QObject {
public:
    // The combo must already be editable, because a combo box that is not has no line edit and the
    // pointer would be null. The filter is made a child of the combo, so it is deleted with it and
    // m_combo cannot outlive its target.
    explicit OpenListOnClick(QComboBox* combo) : QObject(combo), m_combo(combo) { combo->lineEdit()->installEventFilter(this); }

protected:
    // Returning true swallows the press, so the read-only line edit does not also handle it. For a
    // disabled combo, and for any event other than a mouse press, false lets the normal handling
    // go on.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress || !m_combo->isEnabled()) return false;
        m_combo->setFocus(Qt::MouseFocusReason);
        m_combo->showPopup();
        return true;
    }

private:
    QComboBox* m_combo;
};

} // namespace

// Prepares the controls and their connections; switches, rights and list contents are read later,
// in Form_Load. What is hidden or disabled here is therefore the starting state that the load
// changes. The control arrays have to be filled before the wiring below, which reads optMT by
// index.
frmBuildProduct::frmBuildProduct(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    for (QLineEdit* box : {txtListCost, txtHigh, txtLow}) ui::setNumberBox(box, ui::NumberRange::money());
    setUpItemList({grdListing, tabBuildFile, frmDetails, fraSorting, chkActive, txtSearch},
                  {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4});
    optSorting[0] = optSorting_0;
    optSorting[1] = optSorting_1;
    optStat[0] = optStat_0;
    optStat[1] = optStat_1;
    QPushButton* const searches[4] = {cmdSearch_0, cmdSearch_1, cmdSearch_2, cmdSearch_3};
    std::copy(std::begin(searches), std::end(searches), cmdSearch);
    // One type among the four and one category among the three; the loads clear them as well.
    setUpItemButtons(this, {optMT_0, optMT_1, optMT_2, optMT_3}, {optOT_0, optOT_1, optOT_2}, {optStatus_0, optStatus_1});
    QRadioButton* const tags[3] = {optTagging_0, optTagging_1, optTagging_2};
    std::copy(std::begin(tags), std::end(tags), optTagging);

    // Controls of the list tab are left out, so a typed search text or a changed sort order does
    // not count as an unsaved entry when the window closes.
    m_entries.leaveOut({tabList});

    // Shown by the load only where the site, a switch or a right asks for them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             frmVA, frmHMOB, chkPNF, frmMWPAndMRP, chkVATExempt, fraRoute, chkPWD, cmdRandBarcode, frameHILOW, framePPMPCost,
             chkPharmaDsc, chkIncludeInMaster, Frame10, chkSpecial, chkVIP, Frame4, chkDisplayPirelda, frmPirelda, frmHMO, Label2_29,
             Label2_30, txtPreparation, txtAdministration, chkIsRetail, chkGmap})
        w->hide();
    txtDOHCode->setReadOnly(true);
    // Both markup boxes start disabled. LoadRights enables them one by one, when the switch (103
    // or 104) is on and the user holds the matching right.
    chkVA->setEnabled(false);
    chkHMOB->setEnabled(false);

    // The lists take only their own entries; a loaded item's entry that the list leaves out is
    // still shown as its text.
    for (ui::DataCombo* c : {cboClass, cboCategory, cboSubClass, cboAntibioticClass, cboAntimicrobialClass, cboKitType, cboPrescription}) {
        c->lineEdit()->setReadOnly(true);
        new OpenListOnClick(c);
    }

    tabDetailPages->setCurrentIndex(0);
    dtpExpiry->setDate(QDate::currentDate());

    // The entry keys (Enter as Tab, no apostrophe, upper case) work on the detail tab only.
    ui::installEntryKeys(tabDetails);
    wireHandlers();

    wireRule(chkVA, QStringLiteral("chkVA_Click"), [this] { chkVA_Click(); });
    wireRule(chkHMOB, QStringLiteral("chkHMOB_Click"), [this] { chkHMOB_Click(); });
    wireRule(chkHMO, QStringLiteral("chkHMO_Click"), [this] { chkHMO_Click(); });
    wireRule(chkPirelda, QStringLiteral("chkPirelda_Click"), [this] { chkPirelda_Click(); });
    wireRule(chkWithContract, QStringLiteral("chkWithContract_Click"), [this] { chkWithContract_Click(); });
    wireRule(chkMedicare, QStringLiteral("chkMedicare_Click"), [this] { chkMedicare_Click(); });
    wireRule(chkNonMedicare, QStringLiteral("chkNonMedicare_Click"), [this] { chkNonMedicare_Click(); });
    for (int i = 0; i < 4; ++i) wireRule(optMT[i], QStringLiteral("optMT_Click"), [this, i] { optMT_Click(i); }, true);
    // The two discount kinds share one rule; the separate handler names let a failure be reported
    // under the button that caused it. Selecting one button clears the other, and the last
    // argument keeps that clearing from running the rule a second time.
    wireRule(optAmount, QStringLiteral("optAmount_Click"), [this] { optDiscount_Click(); }, true);
    wireRule(optPercent, QStringLiteral("optPercent_Click"), [this] { optDiscount_Click(); }, true);
    connect(cboClass, &QComboBox::currentTextChanged, this, [this] { run(QStringLiteral("cboClass_Click"), [this] { cboClass_Change(); }); });
    connect(grdListing, &ui::FlexGrid::RowColChange, this, [this] {
        // Rows() counts the heading row, so a value of 1 means that no item is listed. The grid is
        // also disabled while the list is empty, and in both cases there is no row to take an item
        // from.
        if (!grdListing->isEnabled() || grdListing->Rows() <= 1) return;
        run(QStringLiteral("grdListing_RowColChange"), [this] { takeListedItem(); });
    });
}

frmBuildProduct::~frmBuildProduct() = default;

// Runs a rule on the toggled signal, which is emitted when the value changes, whether by the user
// or by code; setting a box to the value it already has runs nothing. For option buttons
// onSelectOnly matters: moving from optMT[0] to optMT[2] toggles both, and only the call for index
// 2 gets through.
void frmBuildProduct::wireRule(QAbstractButton* control, const QString& handler, const std::function<void()>& rule, bool onSelectOnly)
{
    connect(control, &QAbstractButton::toggled, this, [this, handler, rule, onSelectOnly](bool on) {
        if (onSelectOnly && !on) return;   // clearing an option button runs nothing
        run(handler, rule);
    });
}

// Runs a load or save step and turns a failure into one message box. ProgramEnded passes through
// untouched, and TransactionAbandoned gets no second box. With rethrow set, the caller receives
// TransactionAbandoned for any other standard exception too, so it has a single type to test for
// "failed, and the user knows".
void frmBuildProduct::inventoryGuard(const QString& procedure, const std::function<void()>& body, bool rethrow)
{
    try {
        body();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const TransactionAbandoned&) {
        // Its box has been shown.
        if (rethrow) throw;
    } catch (const std::exception& e) {
        // The step number is read first, before the rollback or the message box runs further code,
        // so that the box names the step that failed.
        const int at = ui::currentLine();
        db::Connection& c = connection();
        // The rollback comes before the box, so that no transaction stays open on this connection
        // while the message waits for the user. The depth test skips it when the failure happened
        // outside a transaction.
        if (c.transactionDepth() > 0) c.rollbackAll();
        if (!ui::showPlainSentence(e))
            ui::MsgBox(ui::applicationErrorText(ui::describe(e), objectName(), procedure, at, QStringLiteral("Inventory")), ui::Buttons::OK,
                       ui::Icon::Exclamation, QStringLiteral("Application Error"));
        // The load's caller learns that the window may not open; its box is the one above.
        if (rethrow) throw TransactionAbandoned(procedure);
    }
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void frmBuildProduct::Form_Load()
{
    // Rethrow is on, so a failing step shows its box and then also stops the opening. The numbers
    // given to line() mark the steps that such a box reports. Much of what follows depends on the
    // site code or on numbered switches, and a control not mentioned here keeps the state the
    // constructor gave it.
    inventoryGuard(QStringLiteral("Form_Load"), [this] {
        line(100);
        LoadRights();
        line(102);
        gclsSwitches.Load(connection());
        line(104);
        chkPNF->setVisible(gclsSwitches.enablePNF());
        if (sw(123)) frmMWPAndMRP->show();
        if (sw(106)) chkVATExempt->show();
        if (sw(109)) fraRoute->show();
        optMT[2]->setVisible(!site("VLOX"));
        // Hidden in one case only: site WOTRA with switch 77 off. Any other site shows it whatever
        // the switch says.
        optOT[0]->setVisible(!site("WOTRA") || sw(77));
        if (site("ZUK")) chkPWD->show();
        if (site("Q7TX")) {
            cmdRandBarcode->show();
            frameHILOW->show();
            framePPMPCost->show();
        }
        if (site("ZIRNO")) chkPharmaDsc->show();
        line(106);
        // At PAWY saving needs the CanSaveEditMaster right; elsewhere the button starts enabled.
        // Form_QueryUnload looks at the same button, so a user who cannot save is not asked about
        // saving when closing.
        cmdSave->setEnabled(!site("PAWY") || CanSaveEditMaster);
        SaveUserLog(QStringLiteral("Open Master File"));
        line(108);
        mstrSearchText.clear();
        startLoad(txtMarkupIn, txtMarkupOut, txtListCost, txtAverageCost, txtPacking);
        dtpExpiry->setDate(QDate::currentDate());
        if (site("ZEV")) {
            chkIncludeInMaster->show();
            Frame10->show();
        } else if (site("QZ")) {
            chkSpecial->show();
        }
        line(110);
        fillLists();
        line(112);
        Frame4->setVisible(sw(56));
        line(114);
        // The search text was cleared above, so the first listing is not narrowed by a search. The
        // call also settles the button states for the list tab.
        RefreshData();
        line(116);
        if (isPireldaMarkUp) {
            chkDisplayPirelda->show();
            frmPirelda->show();
        }
        // Clearing runs the Medicare rules only if a box was checked, since toggled is not emitted
        // for an unchanged value.
        chkMedicare->setChecked(false);
        chkNonMedicare->setChecked(false);
        for (QWidget* w : std::initializer_list<QWidget*>{Label2_29, Label2_30, txtPreparation, txtAdministration}) w->setVisible(sw(67));
        for (QWidget* w : std::initializer_list<QWidget*>{Label2_7, txtMarkupIn, Label2_4, Label2_8, txtMarkupOut, Label2_5})
            w->setVisible(!gclsSwitches.Socialize());
        chkIsRetail->setVisible(sw(96));
        lblAntimicrobial->setEnabled(gclsSwitches.EnableAntimicrobialClass());
        cboAntimicrobialClass->setEnabled(gclsSwitches.EnableAntimicrobialClass());
        chkExcludeInMarkup->setEnabled(gclsSwitches.EnableExcludeInAutoMarkup());
        chkUnrestricted->setEnabled(gclsSwitches.EnableUnrestricted());
    }, true);
}

// Asks about unsaved entries only while the detail tab is in front and both its frame and the save
// button are enabled; otherwise the window closes without a question. Setting Cancel to 1 keeps it
// open when mayClose refuses.
void frmBuildProduct::Form_QueryUnload(int& Cancel)
{
    line(100);
    if (tabBuildFile->currentIndex() != 1 || !frmDetails->isEnabled() || !cmdSave->isEnabled()) return;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}

void frmBuildProduct::Form_Unload()
{
    line(100);
    m_connection = nullptr;
    SaveUserLog(QStringLiteral("Close Master File"));
}

// Called by the load and again before an item is added or edited. The switch decides whether the
// frame is seen and the right whether its box can be used: with switch 103 on and isVARates false,
// frmVA appears with chkVA still disabled.
void frmBuildProduct::LoadRights()
{
    // Shows and enables only: what a right does not allow stays as it was.
    if (sw(103)) {
        frmVA->show();
        if (isVARates) chkVA->setEnabled(true);
    }
    if (sw(104)) {
        frmHMOB->show();
        if (isHMORates) chkHMOB->setEnabled(true);
    }
}

// Fills the combo boxes once for the life of the window. The lists read without the tolerant
// helper let a failure travel up to Form_Load, whose guard then stops the opening.
void frmBuildProduct::fillLists()
{
    db::Connection& c = connection();
    // The classification and sub-class lists say what failed and stay empty; the window opens.
    auto tolerant = [&](ui::DataCombo* combo, ItemMasterList list, const char* field) {
        try {
            // The savepoint lives inside the try block, so it has already ended when the handler
            // below shows its message.
            db::Savepoint savepoint(&c);
            combo->setRowSource(sp_Inv_ItemMasterList(c, list), QLatin1String(field));
        } catch (const ui::ProgramEnded&) {
            // Handlers are tried in order, so these two exceptions leave the function before the
            // general handler can reduce them to a message and let the load continue.
            throw;
        } catch (const TransactionAbandoned&) {
            throw;
        } catch (const std::exception& e) {
            ui::MsgBox(ui::describe(e));
        }
    };
    tolerant(cboClass, ItemMasterList::Classification, "ItemClassificationName");
    cboCategory->setRowSource(sp_Inv_ItemMasterList(c, ItemMasterList::Category, site("GOVRT") ? QStringLiteral("1") : QStringLiteral("A")),
                              QStringLiteral("ItemCategory"));
    tolerant(cboSubClass, ItemMasterList::SubClass, "SubClassDesc");
    cboAntibioticClass->setRowSource(sp_Inv_ItemMasterList(c, ItemMasterList::AntibioticClass), QStringLiteral("AntibioticClass"));
    if (gclsSwitches.EnableAntimicrobialClass()) {
        // The rows are kept because SetAntimicrobialClass rebuilds the combo from them for each
        // item. With the switch off they stay empty, and the combo then offers at most the item's
        // own class.
        m_antimicrobialClasses = sp_Inv_ItemMasterList(c, ItemMasterList::AntimicrobialClass);
        cboAntimicrobialClass->setRowSource(m_antimicrobialClasses, QStringLiteral("AntimicrobialClass"), QStringLiteral("AntimicrobialClassID"));
    }
    cboKitType->setRowSource(sp_Inv_ItemMasterList(c, ItemMasterList::KitType), QStringLiteral("Kit"));
    cboPrescription->setRowSource(sp_Inv_ItemMasterList(c, ItemMasterList::Prescription), QStringLiteral("Prescription"));
}

// Shows an item's class, adding a row for it when the active list lacks one. For example, code 7
// missing from the list is looked up and appended to a copy; the member stays unchanged, so the
// next item is not offered class 7. Code 0 stands for no class and skips the lookup.
void frmBuildProduct::SetAntimicrobialClass(int Code)
{
    m_antimicrobialAtLoad = Code;
    const QString key = QString::number(Code);
    // A class retired since the item chose it is still the item's class: listed for this item.
    db::Rows classes = m_antimicrobialClasses;
    const bool listed = Code == 0 || std::any_of(classes.cbegin(), classes.cend(), [&](const db::Row& r) {
        return r.text(QStringLiteral("AntimicrobialClassID")).trimmed() == key;
    });
    if (!listed)
        if (const auto retired = sp_Inv_AntimicrobialClassOf(connection(), Code)) classes.append(*retired);
    cboAntimicrobialClass->setRowSource(classes, QStringLiteral("AntimicrobialClass"), QStringLiteral("AntimicrobialClassID"));
    // The key is set after the row source, because it can be matched only against entries that are
    // already in the list.
    cboAntimicrobialClass->setBoundText(key);
}

// The saved value falls back to the loaded one: an item read with class 7 whose combo shows no key
// still returns 7, not 0. SetAntimicrobialClass must therefore have run for the item on screen, or
// the fallback belongs to the previous one.
int frmBuildProduct::GetAntimicrobialClassID() const
{
    // Nothing chosen: the class the item was loaded with, also one whose row is gone.
    const QString key = cboAntimicrobialClass->BoundText();
    return key.isEmpty() ? m_antimicrobialAtLoad : key.toInt();
}

// ---------------------------------------------------------------------------------------------
// The two tabs

void frmBuildProduct::tabBuildFile_Click()
{
    line(100);
    const int tab = tabBuildFile->currentIndex();
    // Opening the detail tab loads whatever code mstrItemID holds, so code that switches to it
    // must set the item first.
    UpdateBottonStatus(tab);
    if (tab == 1) {
        line(102);
        LoadData(mstrItemID);
        line(104);
        if (txtProductName->isEnabled() && txtProductName->isVisible()) txtProductName->setFocus();
        // Despite its name, True enables the fields. It runs after LoadData, so that a
        // supplier-only opening locks them whatever state the load left them in.
        DisableControl(!m_supplierOnly);
    } else if (grdListing->isEnabled() && grdListing->isVisible()) {
        grdListing->setFocus();
    }
}

void frmBuildProduct::DisableControl(bool blnDisable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtGLCode, txtProductName, txtProductDesc, txtManufacturer, cmdSearch[2], txtUOMCode,
                                                       cmdSearch[1], txtDownTime, txtBarCode, cboClass, cboCategory, optStatus[1],
                                                       optStatus[0], chkLOT, chkBP, chkSD, chkEndorse, chkPirelda, chkHMO})
        w->setEnabled(blnDisable);
    txtPacking->setEnabled(blnDisable && isMasterPacking);
}

void frmBuildProduct::cmdCancel_Click()
{
    // Goes back without asking about changes; the question belongs to closing the window. The next
    // opening of the detail tab loads its fields afresh.
    tabBuildFile->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------------------------
// The listing

void frmBuildProduct::RefreshData()
{
    ui::WaitCursor wait;
    db::Connection& c = connection();
    db::Table rows;
    // Code order is the default: it applies unless the description button is checked, so also when
    // neither button is.
    const bool byCode = !optSorting[1]->isChecked();
    if (site("ZOLKIVAR")) {
        rows = sp_Inv_ItemMaster_withPirelda(c, chkActive->isChecked(), byCode, chkDisplayPirelda->isChecked(), mstrSearchText);
    } else {
        std::optional<int> status, gmap;
        // With "search all" checked both filters are passed empty. Otherwise both carry a definite
        // 0 or 1, so an unchecked GMAP box is passed as 0 and not as "no filter".
        if (!chkSearchALL->isChecked()) {
            status = optStat[1]->isChecked() ? 1 : 0;
            gmap = chkShowGMAPItems->isChecked() ? 1 : 0;
        }
        rows = sp_Inv_ItemMaster_Ver2(c, status, byCode, mstrSearchText, gmap);
    }
    // Must be read before the bind below, which moves the rows away.
    mblnHasRecords = !rows.isEmpty();
    // Redrawing stays off until the columns are sized, aligned and formatted, so the user does not
    // see the half-built list.
    grdListing->setRedraw(false);
    grdListing->bind(std::move(rows), listCaptions());
    if (mblnHasRecords) {
        fitListColumns(kListWidths, int(std::size(kListWidths)));
        for (int col : {5, 6, 8, kAmountColumn}) {
            grdListing->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
            grdListing->gridModel()->setHeaderAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        }
        FormatDisplayAmount();
        // Row 0 is the heading, so this selects the first item.
        grdListing->setRow(1);
    }
    grdListing->setRedraw(true);
    grdListing->setEnabled(mblnHasRecords);
    mstrSearchText.clear();
    // Leaving the detail tab changes the index, and the tab handler then updates the buttons. When
    // the list tab is already in front no change is signalled, so the update is called directly.
    if (tabBuildFile->currentIndex() != 0) tabBuildFile->setCurrentIndex(0);
    else UpdateBottonStatus(0);
}

void frmBuildProduct::FormatDisplayAmount()
{
    // The amount in the workstation's own number format, made for the cells on the screen.
    grdListing->gridModel()->setFormatter(kAmountColumn, [](const QVariant& v) {
        // What is not a number is shown as the grid would show it, rather than as 0.00. A value of
        // 1234.5 appears as 1,234.50 under a US English locale and as 1.234,50 under a German one.
        if (!isNumberValue(v)) return ui::GridModel::displayText(v);
        return QLocale().toString(modTools::NumOrZero(v), 'f', 2);
    });
}

// Enter runs the search and any other key is turned to upper case. The text is resolved as a bar
// code first, and the result must be in mstrSearchText before RefreshData runs, because the
// listing uses it up.
void frmBuildProduct::txtSearch_KeyPress(int& KeyAscii)
{
    line(100);
    if (KeyAscii == 13) {
        KeyAscii = 0;
        QString text = txtSearch->text();
        line(102);
        const QString code = ResolveBarcode(text);
        txtSearch->setText(code);
        mstrSearchText = code;
        line(104);
        RefreshData();
        // An empty result has disabled the grid, so the focus then stays in the search box, ready
        // for another try.
        if (grdListing->isEnabled() && grdListing->isVisible()) grdListing->setFocus();
    } else {
        upperCaseKey(KeyAscii);
    }
}

// The index is not needed, since RefreshData reads the buttons itself. The last listing cleared
// the search text, so changing the order after a search drops that search.
void frmBuildProduct::optSorting_Click(int)
{
    RefreshData();
}

void frmBuildProduct::optStat_Click(int)
{
    RefreshData();
}

void frmBuildProduct::chkActive_Click()
{
    RefreshData();
}

void frmBuildProduct::chkShowGMAPItems_Click()
{
    RefreshData();
}

void frmBuildProduct::chkDisplayPirelda_Click()
{
    RefreshData();
}

// The status and GMAP controls are disabled while the box is checked, in step with RefreshData,
// which then leaves both filters empty.
void frmBuildProduct::chkSearchALL_Click()
{
    const bool all = chkSearchALL->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{frameStatus, optStat[0], optStat[1], chkShowGMAPItems}) w->setEnabled(!all);
    RefreshData();
}

void frmBuildProduct::grdListing_DblClick()
{
    listDblClick();
}

void frmBuildProduct::grdListing_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    listKeyDown(KeyCode);
}

void frmBuildProduct::cmdOptions_Click(int Index)
{
    line(100);
    switch (Index) {
    // Adding and editing both renew the rights and enable fraMedicare first, so that the detail
    // tab does not depend on the state in which the last item left that frame.
    case 0:
        LoadRights();
        fraMedicare->setEnabled(true);
        showNewItem();
        break;
    case 1:
        LoadRights();
        fraMedicare->setEnabled(true);
        showListedItem();
        break;
    case 2:
        RefreshData();
        break;
    case 3: {
        line(110);
        ui::WaitCursor wait;
        const bool all = chkSearchALL->isChecked();
        QVariantList params;
        // The values are passed by position, so their order has to match the report's parameters.
        // With "search all" off, optStat[0] chosen, code order, no search text and switch 63 off,
        // the list is "0", true, "" and "".
        params << (all ? QString() : optStat[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        params << optSorting[0]->isChecked();
        params << mstrSearchText.trimmed().toUpper();
        params << (sw(63) ? (all ? QString() : chkShowGMAPItems->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) : QString());
        line(112);
        OpenMainReport(modTools::GetReportPath(QStringLiteral("rptInventMaster.rpt")), params);
        line(114);
        ShowReportViewer(false, QStringLiteral("Inventory Master File"));
        break;
    }
    case 4:
        unload();
        break;
    default:
        break;
    }
}

void frmBuildProduct::cmdPrintBar_Click()
{
    line(100);
    ui::WaitCursor wait;
    // The texts come from the boxes on screen, so changes that are typed but not yet saved are
    // printed too.
    QVariantList params{txtProductName->text() + QLatin1Char(' ') + txtProductDesc->text(), txtGenericName->text(), txtBarCode->text()};
    line(102);
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptBinCard.rpt")), params);
    line(104);
    ShowReportViewer(false, QStringLiteral("Item Barcode"));
}
