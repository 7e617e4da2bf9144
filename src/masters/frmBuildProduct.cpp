#include "masters/frmBuildProduct.h"

#include "AppError.h"
#include "Currency.h"
#include "Decimal.h"
#include "masters/ItemFieldRules.h"
#include "masters/frmPriceIncrease.h"
#include "masters/frmRemainingStocks.h"
#include "records/clsItemMaster.h"
#include "reporting/ReportServices.h"
#include "server/procs/ItemMasterProcs.h"
#include "server/procs/PriceChangeProcs.h"
#include "startup/Computations.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/RoomRates.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <limits>

INV_REGISTER_WINDOW(frmBuildProduct)

using namespace modInventory;

namespace {

bool site(const char* code) { return gstrClientName == QLatin1String(code); }
bool sw(int n) { return gclsSwitches.Switch(n); }

double valOf(const QLineEdit* box) { return modTools::Val(box->text()); }
Currency moneyOf(const QLineEdit* box) { return Currency::fromDouble(valOf(box)); }
// A number as the boxes show a loaded value: its own decimals only, no grouping.
QString plain(double v) { return modTools::VariantText(v); }
QString plain(Currency v) { return modTools::VariantText(QVariant::fromValue(v)); }

using itemfields::numberIn;

void clearGroup(QButtonGroup* group)
{
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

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

// The listing's captions, also over an empty list.
const QStringList kListCaptions{QStringLiteral("Code"), QStringLiteral("Acct. Code"), QStringLiteral("Product Name"),
                                QStringLiteral("Description"), QStringLiteral("Supplier"), QStringLiteral("In-Patient Markup"),
                                QStringLiteral("Out-Patient Markup"), QStringLiteral("Status"), QStringLiteral("Packing"),
                                QStringLiteral("List Cost"), QStringLiteral("Classification")};
// Column widths in twips (0: the grid's own).
constexpr int kListWidths[] = {1000, 1500, 3000, 2600, 3000, 1000, 1000, 900, 800, 0, 0};
constexpr int kAmountColumn = 9;

// A click on the text of a combo box whose text cannot be typed opens its list.
class OpenListOnClick : public QObject {
public:
    explicit OpenListOnClick(QComboBox* combo) : QObject(combo), m_combo(combo) { combo->lineEdit()->installEventFilter(this); }

protected:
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

double price(double cost, double markup, double rounding, bool vat, double packing)
{
    return ComputeSellingPrice(cost, int(decimal::roundHalfEven(packing, 0)), markup, rounding, vat);
}

} // namespace

frmBuildProduct::frmBuildProduct(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    for (QLineEdit* box : {txtListCost, txtHigh, txtLow}) ui::setNumberBox(box, ui::NumberRange::money());
    QPushButton* const options[5] = {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4};
    std::copy(std::begin(options), std::end(options), cmdOptions);
    optSorting[0] = optSorting_0;
    optSorting[1] = optSorting_1;
    optStat[0] = optStat_0;
    optStat[1] = optStat_1;
    QPushButton* const searches[4] = {cmdSearch_0, cmdSearch_1, cmdSearch_2, cmdSearch_3};
    std::copy(std::begin(searches), std::end(searches), cmdSearch);
    QRadioButton* const mt[4] = {optMT_0, optMT_1, optMT_2, optMT_3};
    std::copy(std::begin(mt), std::end(mt), optMT);
    QRadioButton* const ot[3] = {optOT_0, optOT_1, optOT_2};
    std::copy(std::begin(ot), std::end(ot), optOT);
    optStatus[0] = optStatus_0;
    optStatus[1] = optStatus_1;
    QRadioButton* const tags[3] = {optTagging_0, optTagging_1, optTagging_2};
    std::copy(std::begin(tags), std::end(tags), optTagging);

    m_entries.leaveOut({tabList});

    // One type among the four and one category among the three; the loads clear them as well.
    m_mtGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) m_mtGroup->addButton(optMT[i], i);
    m_otGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) m_otGroup->addButton(optOT[i], i);

    // Shown by the load only where the site, a switch or a right asks for them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             frmVA, frmHMOB, chkPNF, frmMWPAndMRP, chkVATExempt, fraRoute, chkPWD, cmdRandBarcode, frameHILOW, framePPMPCost,
             chkPharmaDsc, chkIncludeInMaster, Frame10, chkSpecial, chkVIP, Frame4, chkDisplayPirelda, frmPirelda, frmHMO, Label2_29,
             Label2_30, txtPreparation, txtAdministration, chkIsRetail, chkGmap})
        w->hide();
    txtDOHCode->setReadOnly(true);
    chkVA->setEnabled(false);
    chkHMOB->setEnabled(false);

    // The lists take only their own entries; a loaded item's entry that the list leaves out is
    // still shown as its text.
    for (ui::DataCombo* c : {cboClass, cboCategory, cboSubClass, cboAntibioticClass, cboAntimicrobialClass, cboKitType, cboPrescription}) {
        c->lineEdit()->setReadOnly(true);
        new OpenListOnClick(c);
    }

    grdListing->setSelectionByRow(true);
    grdListing->verticalHeader()->hide();
    grdListing->horizontalHeader()->setStretchLastSection(true);
    grdListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    wireRule(optAmount, QStringLiteral("optAmount_Click"), [this] { optDiscount_Click(); }, true);
    wireRule(optPercent, QStringLiteral("optPercent_Click"), [this] { optDiscount_Click(); }, true);
    connect(cboClass, &QComboBox::currentTextChanged, this, [this] { run(QStringLiteral("cboClass_Click"), [this] { cboClass_Change(); }); });
    connect(grdListing, &ui::FlexGrid::RowColChange, this, [this] {
        if (!grdListing->isEnabled() || grdListing->Rows() <= 1) return;
        run(QStringLiteral("grdListing_RowColChange"), [this] { mstrItemID = grdListing->TextMatrix(grdListing->Row(), 0); });
    });
}

frmBuildProduct::~frmBuildProduct() = default;

db::Connection& frmBuildProduct::connection() const
{
    return m_connection ? *m_connection : modInventory::Connection();
}

void frmBuildProduct::wireRule(QAbstractButton* control, const QString& handler, const std::function<void()>& rule, bool onSelectOnly)
{
    connect(control, &QAbstractButton::toggled, this, [this, handler, rule, onSelectOnly](bool on) {
        if (onSelectOnly && !on) return;   // clearing an option button runs nothing
        run(handler, rule);
    });
}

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
        const int at = ui::currentLine();
        db::Connection& c = connection();
        if (c.transactionDepth() > 0) c.rollbackAll();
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
        optOT[0]->setVisible(!site("WOTRA") || sw(77));
        if (site("ZUK")) chkPWD->show();
        if (site("Q7TX")) {
            cmdRandBarcode->show();
            frameHILOW->show();
            framePPMPCost->show();
        }
        if (site("ZIRNO")) chkPharmaDsc->show();
        line(106);
        cmdSave->setEnabled(!site("PAWY") || CanSaveEditMaster);
        SaveUserLog(QStringLiteral("Open Master File"));
        line(108);
        mstrItemID.clear();
        mstrSearchText.clear();
        mblnHasRecords = false;
        txtMarkupIn->setEnabled(isMasterIPM);
        txtMarkupOut->setEnabled(isMasterOPM);
        txtListCost->setEnabled(isMasterLC);
        txtAverageCost->setEnabled(isMasterAC);
        txtPacking->setEnabled(isMasterPacking);
        dtpExpiry->setDate(QDate::currentDate());
        if (site("ZEV")) {
            chkIncludeInMaster->show();
            Frame10->show();
        } else if (site("QZ")) {
            chkSpecial->show();
            chkVIP->show();
        }
        line(110);
        fillLists();
        line(112);
        Frame4->setVisible(sw(56));
        line(114);
        RefreshData();
        line(116);
        if (isPireldaMarkUp) {
            chkDisplayPirelda->show();
            frmPirelda->show();
        }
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

void frmBuildProduct::Form_QueryUnload(int& Cancel)
{
    line(100);
    if (tabBuildFile->currentIndex() != 1 || !frmDetails->isEnabled() || !cmdSave->isEnabled()) return;
    // The save says itself why it stopped; what it wrote is the saved state.
    if (!m_entries.mayClose([this] {
            cmdSave_Click();
            return !m_entries.changed();
        }))
        Cancel = 1;
}

void frmBuildProduct::Form_Unload()
{
    line(100);
    m_connection = nullptr;
    SaveUserLog(QStringLiteral("Close Master File"));
}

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

void frmBuildProduct::fillLists()
{
    db::Connection& c = connection();
    // The classification and sub-class lists say what failed and stay empty; the window opens.
    auto tolerant = [&](ui::DataCombo* combo, ItemMasterList list, const char* field) {
        try {
            db::Savepoint savepoint(&c);
            combo->setRowSource(sp_Inv_ItemMasterList(c, list), QLatin1String(field));
        } catch (const ui::ProgramEnded&) {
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
    if (gclsSwitches.EnableAntimicrobialClass())
        cboAntimicrobialClass->setRowSource(sp_Inv_ItemMasterList(c, ItemMasterList::AntimicrobialClass), QStringLiteral("AntimicrobialClass"),
                                            QStringLiteral("AntimicrobialClassID"));
    cboKitType->setRowSource(sp_Inv_ItemMasterList(c, ItemMasterList::KitType), QStringLiteral("Kit"));
    cboPrescription->setRowSource(sp_Inv_ItemMasterList(c, ItemMasterList::Prescription), QStringLiteral("Prescription"));
}

void frmBuildProduct::SetAntimicrobialClass(int Code)
{
    cboAntimicrobialClass->setBoundText(QString::number(Code));
}

int frmBuildProduct::GetAntimicrobialClassID() const
{
    const QString key = cboAntimicrobialClass->BoundText();
    return key.isEmpty() ? 0 : key.toInt();
}

// ---------------------------------------------------------------------------------------------
// The two tabs

void frmBuildProduct::UpdateBottonStatus(int Tab)
{
    const bool detail = Tab != 0;
    grdListing->setEnabled(!detail && mblnHasRecords);
    cmdOptions[0]->setEnabled(!detail);
    for (int i = 1; i <= 3; ++i) cmdOptions[i]->setEnabled(!detail && mblnHasRecords);
    tabBuildFile->setTabEnabled(1, detail || mblnHasRecords);
    frmDetails->setEnabled(detail);
    fraSorting->setEnabled(!detail);
    chkActive->setEnabled(!detail);
}

void frmBuildProduct::tabBuildFile_Click()
{
    line(100);
    const int tab = tabBuildFile->currentIndex();
    UpdateBottonStatus(tab);
    if (tab == 1) {
        line(102);
        LoadData(mstrItemID);
        line(104);
        if (txtProductName->isEnabled() && txtProductName->isVisible()) txtProductName->setFocus();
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
    tabBuildFile->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------------------------
// The listing

void frmBuildProduct::RefreshData()
{
    ui::WaitCursor wait;
    db::Connection& c = connection();
    db::Table rows;
    const bool byCode = !optSorting[1]->isChecked();
    if (site("ZOLKIVAR")) {
        rows = sp_Inv_ItemMaster_withPirelda(c, chkActive->isChecked(), byCode, chkDisplayPirelda->isChecked(), mstrSearchText);
    } else {
        std::optional<int> status, gmap;
        if (!chkSearchALL->isChecked()) {
            status = optStat[1]->isChecked() ? 1 : 0;
            gmap = chkShowGMAPItems->isChecked() ? 1 : 0;
        }
        rows = sp_Inv_ItemMaster_Ver2(c, status, byCode, mstrSearchText, gmap);
    }
    mblnHasRecords = !rows.isEmpty();
    grdListing->setRedraw(false);
    grdListing->bind(std::move(rows), kListCaptions);
    if (mblnHasRecords) {
        const QFontMetrics fm = grdListing->horizontalHeader()->fontMetrics();
        for (int col = 0; col < int(std::size(kListWidths)) && col < grdListing->Cols(); ++col) {
            const int caption = fm.horizontalAdvance(kListCaptions.value(col)) + 18;
            if (kListWidths[col] > 0) grdListing->setColWidth(col, std::max(ui::FlexGrid::twips(kListWidths[col]), caption));
            else grdListing->setColWidth(col, std::max(grdListing->ColWidth(col), caption));
        }
        for (int col : {5, 6, 8, kAmountColumn}) {
            grdListing->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
            grdListing->gridModel()->setHeaderAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        }
        FormatDisplayAmount();
        grdListing->setRow(1);
    }
    grdListing->setRedraw(true);
    grdListing->setEnabled(mblnHasRecords);
    mstrSearchText.clear();
    if (tabBuildFile->currentIndex() != 0) tabBuildFile->setCurrentIndex(0);
    else UpdateBottonStatus(0);
}

void frmBuildProduct::FormatDisplayAmount()
{
    // The amount in the workstation's own number format, made for the cells on the screen.
    grdListing->gridModel()->setFormatter(kAmountColumn, [](const QVariant& v) {
        if (!isNumberValue(v)) return ui::GridModel::displayText(v);
        return QLocale().toString(modTools::NumOrZero(v), 'f', 2);
    });
}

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
        if (grdListing->isEnabled() && grdListing->isVisible()) grdListing->setFocus();
    } else if (KeyAscii >= 32) {
        KeyAscii = QChar(char16_t(KeyAscii)).toUpper().unicode();
    }
}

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

void frmBuildProduct::chkSearchALL_Click()
{
    const bool all = chkSearchALL->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{frameStatus, optStat[0], optStat[1], chkShowGMAPItems}) w->setEnabled(!all);
    RefreshData();
}

void frmBuildProduct::grdListing_DblClick()
{
    if (grdListing->isEnabled()) cmdOptions_Click(1);
}

void frmBuildProduct::grdListing_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 13) {
        KeyCode = 0;
        cmdOptions_Click(1);
        return;
    }
    if (ui::typeIntoSearch(txtSearch, QChar(char16_t(KeyCode)).toUpper().unicode(), true)) KeyCode = 0;
}

void frmBuildProduct::cmdOptions_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        LoadRights();
        mstrItemID.clear();
        fraMedicare->setEnabled(true);
        tabBuildFile->setTabEnabled(1, true);
        tabBuildFile->setCurrentIndex(1);
        break;
    case 1:
        LoadRights();
        if (grdListing->isEnabled() && grdListing->Rows() > 1) mstrItemID = grdListing->TextMatrix(grdListing->Row(), 0);
        fraMedicare->setEnabled(true);
        tabBuildFile->setTabEnabled(1, true);
        if (tabBuildFile->currentIndex() == 1) tabBuildFile_Click();
        else tabBuildFile->setCurrentIndex(1);
        break;
    case 2:
        RefreshData();
        break;
    case 3: {
        line(110);
        ui::WaitCursor wait;
        const bool all = chkSearchALL->isChecked();
        QVariantList params;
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
    QVariantList params{txtProductName->text() + QLatin1Char(' ') + txtProductDesc->text(), txtGenericName->text(), txtBarCode->text()};
    line(102);
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptBinCard.rpt")), params);
    line(104);
    ShowReportViewer(false, QStringLiteral("Item Barcode"));
}

// ---------------------------------------------------------------------------------------------
// The detail: loading

void frmBuildProduct::LoadData(const QString& ItemID)
{
    line(100);
    m_loading = true;
    // Afterwards every box shows the start of its text.
    struct Done {
        bool& flag;
        QWidget* fields;
        ui::UnsavedEntries& entries;
        ~Done()
        {
            flag = false;
            for (QLineEdit* e : fields->findChildren<QLineEdit*>()) e->setCursorPosition(0);
            entries.markSaved();
        }
    } done{m_loading, frmDetails, m_entries};
    if (ItemID.trimmed().isEmpty()) {
        newItem();
        return;
    }
    clsItemMaster rec;
    rec.setActiveConnection(connection());
    line(102);
    if (!rec.loadItem(ItemID)) {
        ui::MsgBox(QStringLiteral("Error Loading Record..."), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    line(104);
    txtCode->setText(rec.ItemID);
    txtProductName->setText(rec.ItemName);
    txtProductDesc->setText(rec.ItemDesc);
    txtSupplierCode->setText(rec.Supplier()->SupplierID);
    txtSupplierName->setText(rec.Supplier()->SupplierName);
    txtPacking->setText(QString::number(rec.Packing));
    txtMarkupIn->setText(plain(rec.MarkupIn));
    txtMarkupOut->setText(plain(rec.MarkupOut));
    txtListCost->setText(plain(rec.ListCost));
    mdblOldMarkupIn = rec.MarkupIn;
    mdblOldMarkupOut = rec.MarkupOut;
    mdblOldListCost = rec.ListCost;
    mdblOldPacking = rec.Packing;
    txtAverageCost->setText(plain(rec.AverageCost));
    mdblOldAverageCost = rec.AverageCost.toDouble();
    const int uom = rec.UnitOfMeasure()->Code;
    txtUOMCode->setText(uom == 0 ? QString() : QString::number(uom));
    txtUOMDesc->setText(rec.UnitOfMeasure()->Description);
    txtBarCode->setText(rec.Barcode);
    txtDownTime->setText(plain(rec.DownTime));
    optStatus[rec.ItemStatus != 0 ? 1 : 0]->setChecked(true);

    line(106);
    cboClass->setText(rec.ItemClass()->Description);
    chkEndorse->setChecked(rec.EndorseMedicine == QLatin1String("O"));
    txtGenericName->setText(rec.Generic()->GenericName());
    txtGenericClass->setText(rec.Generic()->Classification());
    txtManufacturer->setText(rec.Manufacturer()->SupplierID);
    txtManufacturerName->setText(rec.Manufacturer()->SupplierName);
    chkSD->setChecked(rec.SeniorCitizenDiscount);
    chkLOT->setChecked(rec.WithLotNumber);
    if (site("QZ")) {
        chkVIP->setChecked(rec.VIP);
        chkSpecial->setChecked(rec.SpecialPharmacy);
    }
    txtGLCode->setText(rec.GLCode);
    cboSubClass->setText(rec.ClassSub()->Description);
    cboCategory->setText(rec.ClassCategory()->Description);
    txtBrandName->setText(rec.BrandName);
    chkBP->setChecked(rec.WithByProduct);
    const int group = rec.GroupDescription()->Code;
    txtGroupCode->setText(group == 0 ? QString() : QString::number(group));
    txtGroupDescription->setText(rec.GroupDescription()->Description);
    if (gclsSwitches.enablePNF()) chkPNF->setChecked(rec.IsPNF != 0);
    // The classification is known: the health department's code is open to drugs only.
    cboClass_Change();
    optTagging[0]->setChecked(rec.ItemClassTag == QLatin1String("E"));
    optTagging[1]->setChecked(rec.ItemClassTag == QLatin1String("N"));
    optTagging[2]->setChecked(rec.ItemClassTag == QLatin1String("C"));
    if (rec.ItemClassTag.isEmpty()) {
        for (QRadioButton* t : optTagging) t->setAutoExclusive(false), t->setChecked(false), t->setAutoExclusive(true);
    }

    line(108);
    // The Medicare type and category: a non-Medicare item keeps them in the NM columns.
    const bool medicareItem = !rec.MedicareType.isEmpty() && rec.MedicareType != QLatin1String("N");
    const QString type = medicareItem ? rec.MedicareType : rec.NonMedicareType;
    const QString category = medicareItem ? rec.MedicareCategory : rec.NonMedicareCategory;
    const int typeButton = type == QLatin1String("1") ? 0 : type == QLatin1String("2") ? 1 : type == QLatin1String("3") ? 3 : 2;
    optMT[typeButton]->setChecked(true);
    if (typeButton == 3) {
        const int cat = category == QLatin1String("B") ? 1 : category == QLatin1String("C") ? 2 : 0;
        optOT[cat]->setChecked(true);
    }

    line(110);
    if (rec.MacDiscAmount != 0) {
        txtValue->setText(plain(rec.MacDiscAmount));
        optAmount->setChecked(true);
    } else {
        txtValue->setText(plain(rec.MacDiscPercent));
        optPercent->setChecked(true);
    }
    if (medicareItem) {
        chkMedicare->setChecked(true);
    } else if (rec.MedicareType == QLatin1String("N") && !rec.NonMedicareType.isEmpty()) {
        chkNonMedicare->setChecked(true);
    } else {
        chkMedicare->setChecked(false);
        chkNonMedicare->setChecked(false);
    }

    line(112);
    dtpExpiry->setDate(rec.ExpiryDate);
    txtFixedPrice->setText(plain(rec.FixedPrice));
    txtFixedCharge->setText(plain(rec.FixedCharge));
    txtFixedEmp->setText(plain(rec.FixedEmp));
    txtOldItemID->setText(rec.OldItemID.trimmed());
    txtQty->setText(plain(rec.Quantity));
    if (site("ZOLKIVAR")) {
        chkPirelda->setChecked(rec.Pirelda);
        // Clearing the box empties the mark-ups; the loaded ones stay.
        txtMarkupIn->setText(plain(rec.MarkupIn));
        txtMarkupOut->setText(plain(rec.MarkupOut));
    }
    txtDOHCode->setText(rec.DOHCode);
    cboAntibioticClass->setText(rec.AntibioticClass()->Description);
    cboKitType->setText(rec.KitType()->Description);
    chkWithContract->setChecked(rec.WithContract);
    const QDate contract = QDate::fromString(rec.ContractDate.trimmed(), QStringLiteral("MM/dd/yyyy"));
    txtDueDate->setText(modTools::Val(rec.ContractDate) == 0 || !contract.isValid() ? QStringLiteral("00/00/0000")
                                                                                     : contract.toString(QStringLiteral("MM/dd/yyyy")));
    txtIndication->setPlainText(rec.Indication);
    txtDosage->setPlainText(rec.Dosage);
    txtSpecPrec->setPlainText(rec.SpecPrec);
    txtAdvReac->setPlainText(rec.AdvReac);
    txtInteraction->setPlainText(rec.Interaction);
    txtPreg->setPlainText(rec.Preg);
    txtPrePostAdv->setPlainText(rec.PrePostAdv);
    txtReconstitution->setPlainText(rec.Reconstitution);
    txtStability->setPlainText(rec.Stability);
    txtStorage->setPlainText(rec.Storage);
    cboPrescription->setText(rec.Prescription()->Description);
    chkHighAlert->setChecked(rec.HighAlert);
    chkRefrigerated->setChecked(rec.Refrigerated);
    txtPharmaForm->setText(rec.PharmaForm);

    line(114);
    chkGmap->setVisible(sw(63));
    if (sw(63)) chkGmap->setChecked(rec.GMAP);
    if (sw(67)) {
        txtPreparation->setPlainText(rec.Preparation);
        txtAdministration->setPlainText(rec.Administration);
    }
    if (site("ZUK")) chkPWD->setChecked(rec.isPWD);
    if (sw(56)) {
        chkMDRP->setChecked(rec.isMDRP);
        txtMDRP->setText(rec.MDRPDrugPrice);
    }
    if (site("Q7TX")) {
        txtLow->setText(plain(rec.LowLimit));
        txtHigh->setText(plain(rec.HighLimit));
        txtPPMPCost->setText(plain(rec.PPMPCost));
    }
    if (site("ZIRNO")) chkPharmaDsc->setChecked(rec.isPharmaDiscount);
    if (sw(96)) chkIsRetail->setChecked(rec.isRetail);
    if (sw(106)) chkVATExempt->setChecked(rec.isVATExempt);
    if (sw(123)) {
        txtMWP->setText(plain(rec.MWP));
        txtMRP->setText(plain(rec.MRP));
        mdblOldMWP = rec.MWP;
        mdblOldMRP = rec.MRP;
    }
    if (sw(103)) {
        chkVA->setChecked(rec.isVA);
        mdblOldVAMarkUpIn = chkVA->isChecked() ? rec.VAMarkUpIn : 0;
        mdblOldVAMarkUpOut = chkVA->isChecked() ? rec.VAMarkUpOut : 0;
        txtVAMarkUpIn->setText(chkVA->isChecked() ? plain(rec.VAMarkUpIn) : QString());
        txtVAMarkUpOut->setText(chkVA->isChecked() ? plain(rec.VAMarkUpOut) : QString());
    }
    if (sw(104)) {
        chkHMOB->setChecked(rec.isHMO);
        mdblOldHMOMarkUpIn = chkHMOB->isChecked() ? rec.HMOMarkUpIn : 0;
        mdblOldHMOMarkUpOut = chkHMOB->isChecked() ? rec.HMOMarkUpOut : 0;
        txtHMOMarkUpIn->setText(chkHMOB->isChecked() ? plain(rec.HMOMarkUpIn) : QString());
        txtHMOMarkUpOut->setText(chkHMOB->isChecked() ? plain(rec.HMOMarkUpOut) : QString());
    }
    if (sw(109)) txtRoute->setText(rec.Route);
    if (gclsSwitches.EnableAntimicrobialClass()) SetAntimicrobialClass(rec.AntimicrobialClassID);
    if (gclsSwitches.EnableExcludeInAutoMarkup()) chkExcludeInMarkup->setChecked(rec.ExcludeInAutoMarkup);
    if (gclsSwitches.EnableUnrestricted()) chkUnrestricted->setChecked(rec.Unrestricted);

    line(116);
    if (site("ZEV")) {
        if (const auto extra = sp_Inv_ItemReportColumns(connection(), txtCode->text().trimmed())) {
            chkIncludeInMaster->setChecked(extra->flag(QStringLiteral("IncludeInMasterRpt")));
            txtMDRP->setText(extra->text(QStringLiteral("MDRPDrugPrice")));
        }
    }
}

void frmBuildProduct::newItem()
{
    line(120);
    chkGmap->setVisible(sw(63));
    chkIsRetail->setChecked(false);
    txtCode->setText(QStringLiteral("New"));
    for (QLineEdit* e : {txtProductName, txtProductDesc, txtSupplierCode, txtSupplierName}) e->clear();
    txtPacking->setText(QStringLiteral("1"));
    for (QLineEdit* e : {txtMarkupIn, txtAverageCost, txtMarkupOut, txtListCost}) e->setText(QStringLiteral("0"));
    mdblOldAverageCost = mdblOldMarkupIn = mdblOldMarkupOut = mdblOldListCost = 0;
    mdblOldPacking = 1;
    for (QLineEdit* e : {txtUOMCode, txtUOMDesc, txtBarCode}) e->clear();
    txtDownTime->setText(QStringLiteral("0"));
    optStatus[0]->setChecked(true);
    chkEndorse->setChecked(false);
    for (QLineEdit* e : {txtGenericName, txtGenericClass, txtManufacturerName, txtManufacturer, txtBrandName}) e->clear();
    chkLOT->setChecked(false);
    for (ui::DataCombo* c : {cboClass, cboCategory, cboSubClass}) c->setText(QString());
    txtGroupCode->clear();
    txtGroupDescription->clear();
    chkBP->setChecked(false);
    line(122);
    txtValue->setText(QStringLiteral("0"));
    dtpExpiry->setDate(QDate::currentDate());
    for (QLineEdit* e : {txtFixedPrice, txtFixedCharge, txtFixedEmp, txtOldItemID}) e->clear();
    txtQty->setText(QStringLiteral("0"));
    chkPirelda->setChecked(false);
    chkHMO->setChecked(false);
    // Clearing "Pirelda Item" empties the mark-ups; a new item starts at 0.
    txtMarkupIn->setText(QStringLiteral("0"));
    txtMarkupOut->setText(QStringLiteral("0"));
    txtDOHCode->clear();
    chkMedicare->setChecked(true);
    chkNonMedicare->setChecked(false);
    cboAntibioticClass->setText(QString());
    cboKitType->setText(QString());
    chkWithContract->setChecked(false);
    txtDueDate->setText(QString());
    for (QPlainTextEdit* t : {txtIndication, txtDosage, txtSpecPrec, txtAdvReac, txtInteraction, txtPreg, txtPrePostAdv, txtReconstitution,
                              txtStability, txtStorage})
        t->clear();
    cboPrescription->setText(QString());
    chkHighAlert->setChecked(false);
    chkRefrigerated->setChecked(false);
    txtPharmaForm->clear();
    chkGmap->setChecked(false);
    chkSD->setChecked(true);
    line(124);
    if (sw(67)) {
        txtAdministration->clear();
        txtPreparation->clear();
    }
    if (site("ZUK")) chkPWD->setChecked(false);
    if (sw(56)) {
        chkMDRP->setChecked(false);
        txtMDRP->clear();
    }
    if (site("Q7TX")) {
        txtLow->clear();
        txtHigh->clear();
        txtPPMPCost->clear();
    }
    chkPharmaDsc->setChecked(false);
    chkMedicare->setChecked(true);
    clearGroup(m_mtGroup);
    clearGroup(m_otGroup);
    for (QRadioButton* t : optTagging) t->setAutoExclusive(false), t->setChecked(false), t->setAutoExclusive(true);
    if (sw(103)) {
        chkVA->setChecked(false);
        txtVAMarkUpIn->clear();
        txtVAMarkUpOut->clear();
    }
    if (sw(104)) {
        chkHMOB->setChecked(false);
        txtHMOMarkUpIn->clear();
        txtHMOMarkUpOut->clear();
    }
    if (sw(109)) fraRoute->show();
    if (gclsSwitches.enablePNF()) chkPNF->setChecked(false);
    if (gclsSwitches.EnableAntimicrobialClass()) SetAntimicrobialClass(0);
    chkExcludeInMarkup->setChecked(false);
    chkUnrestricted->setChecked(false);
    // A new item takes nothing over from the item shown before it.
    txtRoute->clear();
    txtGLCode->clear();
    for (QCheckBox* c : {chkVIP, chkSpecial, chkVATExempt, chkIncludeInMaster}) c->setChecked(false);
    txtMWP->clear();
    txtMRP->clear();
    optPercent->setChecked(true);
    mdblOldMWP = mdblOldMRP = 0;
    mdblOldVAMarkUpIn = mdblOldVAMarkUpOut = mdblOldHMOMarkUpIn = mdblOldHMOMarkUpOut = 0;
    cboClass_Change();
}

QString frmBuildProduct::GetMedicareType() const
{
    static const char* const codes[4] = {"1", "2", "N", "3"};
    QString type;
    for (int i = 0; i < 4; ++i)
        if (optMT[i]->isChecked()) type = QLatin1String(codes[i]);
    return type;
}

QString frmBuildProduct::GetMedicareCategory() const
{
    static const char* const codes[3] = {"A", "B", "C"};
    QString category;
    for (int i = 0; i < 3; ++i)
        if (optOT[i]->isChecked()) category = QLatin1String(codes[i]);
    return category;
}

// ---------------------------------------------------------------------------------------------
// The rules of the detail's controls

void frmBuildProduct::optMT_Click(int Index)
{
    if (Index == 3) {
        for (QRadioButton* b : optOT) b->setEnabled(true);
        fraOT->setEnabled(true);
    } else {
        clearGroup(m_otGroup);
        for (QRadioButton* b : optOT) b->setEnabled(false);
    }
    QPalette p = lblRoute->palette();
    p.setColor(QPalette::WindowText, optMT[1]->isChecked() ? QColor(255, 0, 0) : QApplication::palette(lblRoute).color(QPalette::ButtonText));
    lblRoute->setPalette(p);
}

void frmBuildProduct::chkMedicare_Click()
{
    if (chkMedicare->isChecked()) {
        chkNonMedicare->setChecked(false);
        for (QRadioButton* b : optMT) b->setEnabled(true);
    } else {
        chkNonMedicare->setChecked(true);
    }
}

void frmBuildProduct::chkNonMedicare_Click()
{
    if (chkNonMedicare->isChecked()) chkMedicare->setChecked(false);
    else chkMedicare->setChecked(true);
}

void frmBuildProduct::chkVA_Click()
{
    const bool on = chkVA->isChecked();
    for (QLineEdit* e : {txtVAMarkUpIn, txtVAMarkUpOut}) {
        e->setEnabled(on);
        if (!on) e->clear();
    }
}

void frmBuildProduct::chkHMOB_Click()
{
    const bool on = chkHMOB->isChecked();
    for (QLineEdit* e : {txtHMOMarkUpIn, txtHMOMarkUpOut}) {
        e->setEnabled(on);
        if (!on) e->clear();
    }
}

void frmBuildProduct::chkHMO_Click()
{
    if (!chkHMO->isChecked()) {
        lblHMOMarkUp->clear();
        return;
    }
    line(100);
    if (const auto markup = sp_Inv_HMOMarkup(connection())) lblHMOMarkUp->setText(modTools::VariantText(*markup) + QLatin1Char('%'));
}

void frmBuildProduct::chkPirelda_Click()
{
    if (chkPirelda->isChecked()) {
        line(100);
        if (const auto markup = sp_Inv_PireldaMarkup(connection())) lblPireldaMarkup->setText(modTools::VariantText(*markup) + QLatin1Char('%'));
        return;
    }
    for (QLineEdit* e : {txtMarkupIn, txtMarkupOut}) {
        e->clear();
        e->setReadOnly(false);
    }
    lblPireldaMarkup->clear();
}

void frmBuildProduct::chkWithContract_Click()
{
    if (chkWithContract->isChecked()) {
        if (!m_loading) txtDueDate->setFocus();
    } else {
        txtDueDate->setText(QString());
    }
}

void frmBuildProduct::optDiscount_Click()
{
    txtValue->setEnabled(true);
}

void frmBuildProduct::cboClass_Change()
{
    line(100);
    // The health department's item code belongs to drugs (classification type "D") only.
    const QString type = cboClass->Text().isEmpty() ? QString() : sp_Inv_ClassificationType(connection(), cboClass->Text());
    txtDOHCode->setReadOnly(type != QLatin1String("D"));
}

bool frmBuildProduct::numericRule(QLineEdit* box, bool rewrite)
{
    using itemfields::NumericRule;
    static const NumericRule listCost{"Invalid entry...", "0", 5}, downTime{"Invalid entry...", "0.00", 2},
        markupIn{"Invalid In-patient Markup...", "0", 5}, markupOut{"Invalid Out-patient Markup...", "0", 5},
        discount{"Invalid Discount Rate/Amount.", "0", 2, true}, packing{"Invalid Packing...", "1", 0, false, true};
    const NumericRule* rule = box == txtListCost ? &listCost : box == txtDownTime ? &downTime : box == txtMarkupIn ? &markupIn
                            : box == txtMarkupOut ? &markupOut : box == txtValue ? &discount : box == txtPacking ? &packing : nullptr;
    return !rule || itemfields::applyNumericRule(box, *rule, rewrite);
}

void frmBuildProduct::txtListCost_Validate(bool& Cancel) { Cancel = !numericRule(txtListCost); }
void frmBuildProduct::txtDownTime_Validate(bool& Cancel) { Cancel = !numericRule(txtDownTime); }
void frmBuildProduct::txtMarkupIn_Validate(bool& Cancel) { Cancel = !numericRule(txtMarkupIn); }
void frmBuildProduct::txtMarkupOut_Validate(bool& Cancel) { Cancel = !numericRule(txtMarkupOut); }
void frmBuildProduct::txtPacking_Validate(bool& Cancel) { Cancel = !numericRule(txtPacking); }
void frmBuildProduct::txtValue_Validate(bool& Cancel) { Cancel = !numericRule(txtValue); }

bool frmBuildProduct::optionalNumber(QLineEdit* box, const QString& message)
{
    double v = 0;
    const QString t = box->text().trimmed();
    if (t.isEmpty() || (numberIn(t, v) && Currency::tryFromDouble(v).has_value())) return true;
    ui::MsgBox(message);
    return false;
}

void frmBuildProduct::txtFixedPrice_Validate(bool& Cancel) { Cancel = !optionalNumber(txtFixedPrice, QStringLiteral("Invalid Cash Fixed Price.")); }
void frmBuildProduct::txtFixedCharge_Validate(bool& Cancel) { Cancel = !optionalNumber(txtFixedCharge, QStringLiteral("Invalid Charge Fixed Price.")); }
void frmBuildProduct::txtFixedEmp_Validate(bool& Cancel) { Cancel = !optionalNumber(txtFixedEmp, QStringLiteral("Invalid Employee Fixed Price.")); }
void frmBuildProduct::txtLow_Validate(bool& Cancel) { Cancel = !optionalNumber(txtLow, QStringLiteral("Invalid LOW Limit.")); }
void frmBuildProduct::txtHigh_Validate(bool& Cancel) { Cancel = !optionalNumber(txtHigh, QStringLiteral("Invalid HIGH Limit.")); }
void frmBuildProduct::txtPPMPCost_Validate(bool& Cancel) { Cancel = !optionalNumber(txtPPMPCost, QStringLiteral("Invalid PPMP Cost.")); }
void frmBuildProduct::txtMWP_Validate(bool& Cancel) { Cancel = !optionalNumber(txtMWP, QStringLiteral("Invalid MWP.")); }
void frmBuildProduct::txtMRP_Validate(bool& Cancel) { Cancel = !optionalNumber(txtMRP, QStringLiteral("Invalid MRP.")); }

void frmBuildProduct::txtListCost_KeyPress(int& KeyAscii) { KeyAscii = ValidateNumericKey(txtListCost->text(), KeyAscii, false); }
void frmBuildProduct::txtHigh_KeyPress(int& KeyAscii) { KeyAscii = ValidateNumericKey(txtHigh->text(), KeyAscii, false); }
void frmBuildProduct::txtLow_KeyPress(int& KeyAscii) { KeyAscii = ValidateNumericKey(txtLow->text(), KeyAscii, false); }

void frmBuildProduct::txtQty_KeyPress(int& KeyAscii)
{
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    const bool letter = KeyAscii >= 'A' && KeyAscii <= 'Z';
    if (!digit && !letter && KeyAscii != 8) KeyAscii = 0;
}

bool frmBuildProduct::resolveCode(int Index, bool browse)
{
    using itemfields::CodeKind;
    QLineEdit* const codes[4] = {txtSupplierCode, txtUOMCode, txtManufacturer, txtGroupCode};
    QLineEdit* const names[4] = {txtSupplierName, txtUOMDesc, txtManufacturerName, txtGroupDescription};
    const CodeKind kinds[4] = {CodeKind::Supplier, CodeKind::UnitOfMeasure, CodeKind::Supplier, CodeKind::GroupType};
    // The browse flag serves one lookup, whichever box runs next.
    mblnBrowse = false;
    line(100);
    return itemfields::resolveCode(connection(), kinds[Index], codes[Index], names[Index], browse);
}

void frmBuildProduct::txtSupplierCode_Validate(bool& Cancel) { Cancel = !resolveCode(0, mblnBrowse); }
void frmBuildProduct::txtUOMCode_Validate(bool& Cancel) { Cancel = !resolveCode(1, mblnBrowse); }
void frmBuildProduct::txtManufacturer_Validate(bool& Cancel) { Cancel = !resolveCode(2, mblnBrowse); }
void frmBuildProduct::txtGroupCode_Validate(bool& Cancel) { Cancel = !resolveCode(3, mblnBrowse); }

void frmBuildProduct::cmdSearch_Click(int Index)
{
    // The box's lookup opens at once, listing every active row; the choice fills the box.
    QLineEdit* const codes[4] = {txtSupplierCode, txtUOMCode, txtManufacturer, txtGroupCode};
    QLineEdit* code = codes[Index];
    if (!code->isVisible() || !code->isEnabled()) return;
    mblnBrowse = true;
    resolveCode(Index, true);
    code->setFocus();
}

void frmBuildProduct::txtMDRP_Validate(bool& Cancel)
{
    if (chkMDRP->isChecked() && valOf(txtMDRP) <= 0) {
        modErrorHandling::ShowInfo(QStringLiteral("MDRP Price should be greater than zero."));
        Cancel = true;
    }
}

void frmBuildProduct::dtpExpiry_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    if (!txtValue->text().trimmed().isEmpty() && dtpExpiry->date() <= QDate::currentDate())
        ui::MsgBox(QStringLiteral("Discount Expiry Date must be later than today."));
}

void frmBuildProduct::txtDueDate_Validate(bool& Cancel)
{
    // The masked box holds digits only; an empty or zero date means none.
    const QString digits = QString(txtDueDate->text()).remove(QLatin1Char('/')).trimmed();
    if (digits.isEmpty() || QString(digits).remove(QLatin1Char('0')).isEmpty()) return;
    if (!QDate::fromString(txtDueDate->text(), QStringLiteral("MM/dd/yyyy")).isValid()) {
        ui::MsgBox(QStringLiteral("Invalid contract date."));
        Cancel = true;
    }
}

bool frmBuildProduct::checkBarCode(const QString& Text)
{
    return sp_Inv_BarcodeInUse(connection(), Text, txtCode->text());
}

bool frmBuildProduct::itemExists()
{
    return sp_Inv_ItemExists(connection(), txtCode->text().trimmed(), txtProductName->text().trimmed(), txtProductDesc->text().trimmed(),
                             txtBrandName->text().trimmed());
}

void frmBuildProduct::cmdRandBarcode_Click()
{
    line(100);
    const QString year = QString::number(QDate::currentDate().year());
    QString candidate = txtBarCode->text();
    while (candidate.trimmed().isEmpty() || checkBarCode(candidate.trimmed())) {
        QString digits;
        for (int i = 0; i < 12; ++i) digits += QChar(char16_t('0' + QRandomGenerator::global()->bounded(10)));
        candidate = year + digits;
    }
    txtBarCode->setText(candidate);
}

// ---------------------------------------------------------------------------------------------
// The save

void frmBuildProduct::cmdSave_Click()
{
    inventoryGuard(QStringLiteral("cmdSave_Click"), [this] {
        line(100);
        if (!saveChecks()) return;
        line(200);
        const int answer = confirmPrices();
        if (answer == 0) return;
        if (answer == 3) {
            txtCode->setFocus();
            return;
        }
        line(300);
        writeItem(answer);
    });
}

bool frmBuildProduct::inputChecks()
{
    // VA and HMO mark-ups: numbers of zero or more wherever their box is ticked.
    auto markups = [&](QCheckBox* check, QLineEdit* in, QLineEdit* out, const QString& message) {
        if (!check->isVisible() || !check->isChecked()) return true;
        double v = 0;
        const bool inOk = numberIn(in->text(), v) && v >= 0;
        const bool outOk = numberIn(out->text(), v) && v >= 0;
        if (inOk && outOk) return true;
        modErrorHandling::ShowInfo(message);
        (inOk ? out : in)->setFocus();
        return false;
    };
    if (sw(103) && !markups(chkVA, txtVAMarkUpIn, txtVAMarkUpOut, QStringLiteral("Invalid VA Markup."))) return false;
    if (sw(104) && !markups(chkHMOB, txtHMOMarkUpIn, txtHMOMarkUpOut, QStringLiteral("Invalid HMO Markup."))) return false;
    return true;
}

bool frmBuildProduct::saveChecks()
{
    auto refuse = [](const QString& message, QWidget* focus) {
        modErrorHandling::ShowInfo(message);
        if (focus) focus->setFocus();
        return false;
    };
    line(102);
    if (sw(109) && optMT[1]->isChecked() && txtRoute->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please add a value to route"), ui::Buttons::OK, ui::Icon::Critical);
        txtRoute->setFocus();
        return false;
    }
    if (!inputChecks()) return false;
    if (sw(123) && (!modTools::IsNumeric(txtMRP->text()) || !modTools::IsNumeric(txtMWP->text())))
        return refuse(QStringLiteral("Invalid MRP/MWP Markup"), modTools::IsNumeric(txtMWP->text()) ? txtMRP : txtMWP);
    // Compared exactly: 10.4 against an MRP of 10.2 is above it. An MRP of 0 is none.
    if (sw(123) && valOf(txtMRP) > 0 && moneyOf(txtListCost) > moneyOf(txtMRP))
        return refuse(QStringLiteral("List Cost is Greater than MRP"), txtListCost);
    line(104);
    // Boxes that read 0 when empty: any other text has to be a number.
    const struct {
        QLineEdit* box;
        const char* message;
        bool shown;
    } optional[] = {{txtFixedPrice, "Invalid Cash Fixed Price.", true},
                    {txtFixedCharge, "Invalid Charge Fixed Price.", true},
                    {txtFixedEmp, "Invalid Employee Fixed Price.", true},
                    {txtLow, "Invalid LOW Limit.", site("Q7TX")},
                    {txtHigh, "Invalid HIGH Limit.", site("Q7TX")},
                    {txtPPMPCost, "Invalid PPMP Cost.", site("Q7TX")}};
    for (const auto& o : optional) {
        if (!o.shown || optionalNumber(o.box, QLatin1String(o.message))) continue;
        o.box->setFocus();
        return false;
    }
    // The values the boxes' own checks would have refused (a text set without leaving the box).
    for (QLineEdit* box : {txtListCost, txtDownTime, txtMarkupIn, txtMarkupOut, txtPacking, txtValue}) {
        if (!box->isVisible() || numericRule(box, false)) continue;
        box->setFocus();
        return false;
    }
    line(106);
    if (txtProductName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Product name is required."), txtProductName->isVisible() ? txtProductName : nullptr);
    if (txtSupplierCode->text().trimmed().isEmpty()) return refuse(QStringLiteral("Supplier is required."), txtSupplierCode);
    if (cboClass->Text().isEmpty()) return refuse(QStringLiteral("Product class is required."), cboClass);
    if (!chkMedicare->isChecked() && !chkNonMedicare->isChecked()) return refuse(QStringLiteral("Medicare type is required."), chkMedicare);
    if (!optMT[0]->isChecked() && !optMT[1]->isChecked() && !optMT[3]->isChecked() && !chkNonMedicare->isChecked())
        return refuse(QStringLiteral("Medicare type is required."), optMT[1]);
    if (site("Q7TX") && cboClass->Text() == QLatin1String("MEDICINES") && !(valOf(txtLow) > 0 || valOf(txtHigh) > 0))
        return refuse(QStringLiteral("Invalid High or Low limits."), txtLow);
    line(108);
    if (!txtBarCode->text().trimmed().isEmpty() && checkBarCode(txtBarCode->text().trimmed()))
        return refuse(QStringLiteral("Barcode is already used."), txtBarCode);
    if (itemExists()) return refuse(QStringLiteral("Item already exists. Change product name, description or brand name."), txtProductName);
    line(110);
    if (optStatus[1]->isChecked()) {
        frmRemainingStocks stocks;
        stocks.setActiveConnection(connection());
        if (stocks.withStocks(txtCode->text().trimmed(), QStringLiteral("%"))) {
            ui::MsgBox(QStringLiteral("Item still has stocks."), ui::Buttons::OK, ui::Icon::Information);
            ui::current().execModal(&stocks);
            return false;
        }
    }
    return true;
}

int frmBuildProduct::confirmPrices()
{
    line(200);
    const double newList = valOf(txtListCost), newAvg = valOf(txtAverageCost);
    const double newIn = valOf(txtMarkupIn), newOut = valOf(txtMarkupOut), newPacking = valOf(txtPacking);
    const bool va = sw(103), hmo = sw(104), mrp = sw(123);
    const double newVAIn = va && chkVA->isChecked() ? valOf(txtVAMarkUpIn) : 0;
    const double newVAOut = va && chkVA->isChecked() ? valOf(txtVAMarkUpOut) : 0;
    const double newHMOIn = hmo && chkHMOB->isChecked() ? valOf(txtHMOMarkUpIn) : 0;
    const double newHMOOut = hmo && chkHMOB->isChecked() ? valOf(txtHMOMarkUpOut) : 0;
    const double newMRP = mrp && !txtMRP->text().isEmpty() ? valOf(txtMRP) : 0;
    const double newMWP = mrp && !txtMRP->text().isEmpty() ? valOf(txtMWP) : 0;
    const double cost = isListCost ? newList : newAvg;

    // The pricing cost decides: under average-cost pricing a new average cost is a new price.
    const bool costChanged = isListCost ? newList != mdblOldListCost : newAvg != mdblOldAverageCost;
    const bool inChanged = newIn != mdblOldMarkupIn, outChanged = newOut != mdblOldMarkupOut;
    const bool vaInChanged = va && newVAIn != mdblOldVAMarkUpIn, vaOutChanged = va && newVAOut != mdblOldVAMarkUpOut;
    const bool hmoInChanged = hmo && newHMOIn != mdblOldHMOMarkUpIn, hmoOutChanged = hmo && newHMOOut != mdblOldHMOMarkUpOut;
    const bool mrpChanged = mrp && newMRP != mdblOldMRP, mwpChanged = mrp && newMWP != mdblOldMWP;
    const double inRound = gdblInPatientRounding, outRound = gdblOutPatientRounding;

    m_newPriceIn = m_newPriceOut = 0;
    m_newVAPriceIn = m_newVAPriceOut = m_newHMOPriceIn = m_newHMOPriceOut = 0;
    m_oldPriceIn = price(cost, mdblOldMarkupIn, outRound, false, mdblOldPacking);
    m_oldPriceOut = price(cost, mdblOldMarkupOut, outRound, false, mdblOldPacking);
    m_oldVAPriceIn = price(cost, mdblOldVAMarkUpIn, inRound, false, mdblOldPacking);
    m_oldVAPriceOut = price(cost, mdblOldVAMarkUpOut, inRound, false, mdblOldPacking);
    m_oldHMOPriceIn = price(cost, mdblOldHMOMarkUpIn, inRound, false, mdblOldPacking);
    m_oldHMOPriceOut = price(cost, mdblOldHMOMarkUpOut, inRound, false, mdblOldPacking);

    line(202);
    const bool ask = (costChanged || inChanged || outChanged || vaInChanged || vaOutChanged || hmoInChanged || hmoOutChanged || mrpChanged ||
                      mwpChanged) &&
                     modTools::ItemHasStockRecord(txtCode->text(), connection());
    if (!ask) return 2;

    line(204);
    if (!m_priceIncrease) m_priceIncrease = std::make_unique<frmPriceIncrease>();
    frmPriceIncrease& dialog = *m_priceIncrease;
    dialog.setDrugCode(txtCode->text().trimmed());
    if (!dialog.load()) return 0;
    const bool govrt = site("GOVRT");
    if (!govrt && isListCost) {
        dialog.txtPrice[0]->setText(plain(mdblOldListCost));
        dialog.txtPrice[3]->setText(plain(newList));
    } else {
        dialog.Label2[0]->setText(QStringLiteral("Old Avg Cost"));
        dialog.Label2[3]->setText(QStringLiteral("New Avg Cost"));
        dialog.txtPrice[0]->setText(plain(mdblOldAverageCost));
        dialog.txtPrice[3]->setText(plain(newAvg));
    }
    if (gclsSwitches.Socialize()) {
        dialog.txtOldListCost->setText(plain(isListCost ? mdblOldListCost : mdblOldAverageCost));
        dialog.txtNewListCost->setText(plain(isListCost ? newList : newAvg));
    }
    dialog.txtPrice[1]->setText(plain(mdblOldMarkupIn));
    dialog.txtPrice[2]->setText(plain(mdblOldMarkupOut));
    dialog.txtPrice[4]->setText(plain(newIn));
    dialog.txtPrice[5]->setText(plain(newOut));
    dialog.txtPrice[10]->setText(plain(mdblOldPacking));
    dialog.txtPrice[11]->setText(plain(newPacking));
    dialog.txtPrice[6]->setText(plain(m_oldPriceIn));
    dialog.txtPrice[7]->setText(plain(m_oldPriceOut));

    line(206);
    // One side of the VA or HMO group: the old values, and the new ones marked by their direction.
    auto pair = [&](QLineEdit* oldMk, QLineEdit* oldPr, QLineEdit* newMk, QLineEdit* newPr, double before, double after, double oldPrice,
                    bool changed, double& newPrice) {
        oldMk->setText(plain(before));
        oldPr->setText(plain(oldPrice));
        if (!changed) {
            newMk->setText(plain(before));
            newPr->setText(plain(oldPrice));
            return;
        }
        newPrice = price(cost, after, inRound, false, newPacking);
        const QColor mark = after > before ? frmPriceIncrease::increaseColor() : frmPriceIncrease::decreaseColor();
        for (QLineEdit* box : {oldMk, oldPr, newMk, newPr}) frmPriceIncrease::setBackColor(box, mark);
        newMk->setText(plain(after));
        newPr->setText(plain(newPrice));
    };
    if (!govrt) {
        if (outChanged || costChanged) {
            m_newPriceOut = price(cost, newOut, outRound, gblnAddVATOutPatient, newPacking);
            dialog.txtPrice[9]->setText(plain(m_newPriceOut));
        } else {
            dialog.txtPrice[9]->setText(plain(price(cost, mdblOldMarkupOut, outRound, gblnAddVATOutPatient, mdblOldPacking)));
        }
        if (inChanged || costChanged) {
            m_newPriceIn = price(cost, newIn, inRound, gblnAddVATInPatient, newPacking);
            dialog.txtPrice[8]->setText(plain(m_newPriceIn));
        } else {
            dialog.txtPrice[8]->setText(plain(price(cost, mdblOldMarkupIn, inRound, gblnAddVATInPatient, mdblOldPacking)));
        }
        if (va) {
            pair(dialog.txtOldVAMarkUpIn, dialog.txtOldVAMarkUpInPrice, dialog.txtNewVAMarkUpIn, dialog.txtNewVAMarkUpInPrice, mdblOldVAMarkUpIn,
                 newVAIn, m_oldVAPriceIn, vaInChanged, m_newVAPriceIn);
            pair(dialog.txtOldVAMarkUpOut, dialog.txtOldVAMarkUpOutPrice, dialog.txtNewVAMarkUpOut, dialog.txtNewVAMarkUpOutPrice,
                 mdblOldVAMarkUpOut, newVAOut, m_oldVAPriceOut, vaOutChanged, m_newVAPriceOut);
        }
    } else {
        if (outChanged || costChanged) {
            m_newPriceOut = price(newAvg, newOut, outRound, false, newPacking);
            if (m_newPriceOut >= m_oldPriceIn) m_newPriceIn = price(newAvg, newIn, inRound, false, newPacking);
        }
        if (inChanged) m_newPriceIn = price(newAvg, newIn, inRound, false, newPacking);
    }
    if (hmo) {
        pair(dialog.txtOldHMOMarkUpIn, dialog.txtOldHMOMarkUpInPrice, dialog.txtNewHMOMarkUpIn, dialog.txtNewHMOMarkUpInPrice, mdblOldHMOMarkUpIn,
             newHMOIn, m_oldHMOPriceIn, hmoInChanged, m_newHMOPriceIn);
        pair(dialog.txtOldHMOMarkUpOut, dialog.txtOldHMOMarkUpOutPrice, dialog.txtNewHMOMarkUpOut, dialog.txtNewHMOMarkUpOutPrice,
             mdblOldHMOMarkUpOut, newHMOOut, m_oldHMOPriceOut, hmoOutChanged, m_newHMOPriceOut);
    }

    line(208);
    ui::current().execModal(&dialog);
    const int answer = dialog.OptionSave();
    line(210);
    if (mrp) {
        m_newPriceOut = price(cost, newOut, outRound, gblnAddVATOutPatient, newPacking);
        m_newPriceIn = price(cost, newIn, inRound, gblnAddVATInPatient, newPacking);
        if (newMRP != 0 || newMWP != 0) {
            if (newMRP > 0 && (m_newPriceOut > newMRP || m_newPriceIn > newMRP)) {
                modErrorHandling::ShowInfo(QStringLiteral("Selling Price is Greater than MRP"));
                txtListCost->setFocus();
                return 0;
            }
            if (newMWP > 0 && cost > newMWP) {
                modErrorHandling::ShowInfo(QStringLiteral("Cost is Greater than MWP"));
                txtListCost->setFocus();
                return 0;
            }
        }
    }
    return answer;
}

void frmBuildProduct::fillRecord(clsItemMaster& rec)
{
    line(300);
    const ItemCodeIDs ids = sp_Inv_ItemCodeIDs(connection(), cboClass->Text(), cboCategory->Text().trimmed(), cboSubClass->Text(),
                                               cboAntibioticClass->Text(), cboKitType->Text(), cboPrescription->Text());
    line(302);
    rec.WithMedicare = fraMedicare->isVisible();
    rec.ItemID = txtCode->text();
    rec.ItemName = txtProductName->text();
    rec.ItemDesc = txtProductDesc->text();
    rec.Supplier()->SupplierID = txtSupplierCode->text();
    rec.Packing = int(decimal::roundHalfEven(valOf(txtPacking), 0));
    rec.MarkupIn = valOf(txtMarkupIn);
    rec.MarkupOut = valOf(txtMarkupOut);
    rec.ListCost = valOf(txtListCost);
    rec.UnitOfMeasure()->Code = txtUOMCode->text().isEmpty() ? 0 : int(valOf(txtUOMCode));
    rec.Barcode = txtBarCode->text().trimmed();
    rec.ItemClass()->Code = ids.classification;
    rec.DownTime = valOf(txtDownTime);
    rec.ItemStatus = optStatus[0]->isChecked() ? 0 : 1;
    rec.EndorseMedicine = chkEndorse->isChecked() ? QStringLiteral("O") : QStringLiteral("X");
    rec.AverageCost = moneyOf(txtAverageCost);
    rec.Manufacturer()->SupplierID = txtManufacturer->text();
    rec.SeniorCitizenDiscount = chkSD->isChecked();
    rec.WithLotNumber = chkLOT->isChecked();
    rec.GLCode = txtGLCode->text().trimmed().replace(QLatin1Char('\''), QLatin1Char('`'));
    rec.ItemClassTag = optTagging[0]->isChecked() ? QStringLiteral("E")
                       : optTagging[1]->isChecked() ? QStringLiteral("N")
                       : optTagging[2]->isChecked() ? QStringLiteral("C")
                                                    : QString();
    rec.ClassSub()->Code = ids.subClass;
    rec.ClassCategory()->Code = ids.category;
    rec.BrandName = txtBrandName->text();
    rec.WithByProduct = chkBP->checkState() != Qt::Unchecked;
    rec.GroupDescription()->Code = txtGroupCode->text().isEmpty() ? 0 : int(valOf(txtGroupCode));
    rec.FixedPrice = moneyOf(txtFixedPrice);
    rec.FixedCharge = moneyOf(txtFixedCharge);
    rec.FixedEmp = moneyOf(txtFixedEmp);
    rec.OldItemID = txtOldItemID->text().trimmed();
    rec.Quantity = valOf(txtQty);
    rec.IncludeInMasterRpt = chkIncludeInMaster->isChecked();
    rec.Pirelda = chkPirelda->isChecked();
    rec.HMO = chkHMO->isChecked();
    rec.DOHCode = txtDOHCode->text();
    rec.AntibioticClass()->Code = ids.antibioticClass;
    rec.KitType()->Code = ids.kit;
    rec.WithContract = chkWithContract->isChecked();
    rec.ContractDate = txtDueDate->displayText();
    rec.Indication = txtIndication->toPlainText();
    rec.Dosage = txtDosage->toPlainText();
    rec.SpecPrec = txtSpecPrec->toPlainText();
    rec.AdvReac = txtAdvReac->toPlainText();
    rec.Interaction = txtInteraction->toPlainText();
    rec.Preg = txtPreg->toPlainText();
    rec.PrePostAdv = txtPrePostAdv->toPlainText();
    rec.Reconstitution = txtReconstitution->toPlainText();
    rec.Stability = txtStability->toPlainText();
    rec.Storage = txtStorage->toPlainText();
    rec.Prescription()->Code = ids.prescription;
    rec.HighAlert = chkHighAlert->isChecked();
    rec.Refrigerated = chkRefrigerated->isChecked();
    rec.GMAP = chkGmap->isChecked();
    rec.PharmaForm = txtPharmaForm->text();
    if (gclsSwitches.enablePNF()) rec.IsPNF = chkPNF->isChecked() ? 1 : 0;
    line(304);
    if (chkMedicare->isChecked()) {
        rec.MedicareType = GetMedicareType();
        rec.MedicareCategory = GetMedicareCategory();
    } else if (chkNonMedicare->isChecked()) {
        rec.MedicareType = QStringLiteral("N");
        rec.NonMedicareType = GetMedicareType();
        rec.NonMedicareCategory = GetMedicareCategory();
    }
    if (site("QZ")) {
        rec.VIP = chkVIP->isChecked();
        rec.SpecialPharmacy = chkSpecial->isChecked();
    }
    if (sw(56)) {
        rec.MDRPDrugPrice = txtMDRP->text();
        rec.isMDRP = chkMDRP->isChecked();
    }
    if (sw(67)) {
        rec.Preparation = txtPreparation->toPlainText();
        rec.Administration = txtAdministration->toPlainText();
    }
    if (site("ZUK")) rec.isPWD = chkPWD->checkState() != Qt::Unchecked;
    if (site("Q7TX")) {
        rec.LowLimit = valOf(txtLow);
        rec.HighLimit = valOf(txtHigh);
        rec.PPMPCost = valOf(txtPPMPCost);
    }
    if (site("ZIRNO")) rec.isPharmaDiscount = chkPharmaDsc->isChecked();
    if (sw(96)) rec.isRetail = chkIsRetail->isChecked();
    if (sw(106)) rec.isVATExempt = chkVATExempt->isChecked();
    if (sw(123)) {
        rec.MWP = valOf(txtMWP);
        rec.MRP = valOf(txtMRP);
    }
    if (sw(103)) {
        rec.isVA = chkVA->isChecked();
        rec.VAMarkUpIn = rec.isVA ? valOf(txtVAMarkUpIn) : 0;
        rec.VAMarkUpOut = rec.isVA ? valOf(txtVAMarkUpOut) : 0;
    }
    if (sw(104)) {
        rec.isHMO = chkHMOB->isChecked();
        rec.HMOMarkUpIn = rec.isHMO ? valOf(txtHMOMarkUpIn) : 0;
        rec.HMOMarkUpOut = rec.isHMO ? valOf(txtHMOMarkUpOut) : 0;
    }
    if (sw(109)) rec.Route = txtRoute->text().trimmed();
    if (gclsSwitches.EnableAntimicrobialClass()) rec.AntimicrobialClassID = GetAntimicrobialClassID();
    if (gclsSwitches.EnableExcludeInAutoMarkup()) rec.ExcludeInAutoMarkup = chkExcludeInMarkup->isChecked();
    if (gclsSwitches.EnableUnrestricted()) rec.Unrestricted = chkUnrestricted->isChecked();
}

void frmBuildProduct::writeItem(int answer)
{
    db::Connection& c = connection();
    clsItemMaster rec;
    rec.setActiveConnection(c);
    fillRecord(rec);
    const bool isNew = txtCode->text() == QLatin1String("New");
    QString notice;
    {
        line(310);
        db::Transaction t(c);
        // Saves of items take turns: the checks below and the new code see every item saved before.
        c.lockForWrite(QStringLiteral("tbInvMaster"));
        line(312);
        if (!txtBarCode->text().trimmed().isEmpty() && checkBarCode(txtBarCode->text().trimmed())) {
            modErrorHandling::ShowInfo(QStringLiteral("Barcode is already used."));
            txtBarCode->setFocus();
            return;
        }
        if (itemExists()) {
            modErrorHandling::ShowInfo(QStringLiteral("Item already exists. Change product name, description or brand name."));
            txtProductName->setFocus();
            return;
        }
        line(314);
        rec.Update(notice);
        // A new item's code is the one drawn inside this transaction.
        const QString code = rec.ItemID.trimmed();

        line(316);
        const bool percent = optPercent->isChecked();
        const double value = valOf(txtValue);
        if (value != 0)
            sp_Inv_SaveItemDiscount(c, code, QVariant::fromValue(percent ? Currency() : Currency::fromDouble(value)), percent ? value : 0,
                                    dtpExpiry->date());

        line(318);
        const struct {
            QLineEdit* box;
            FixedPriceColumn column;
            bool (*anyAtLocations)(const QString&, db::Connection&);
        } fixed[] = {{txtFixedPrice, FixedPriceColumn::Cash, &modTools::GetFixedPrice},
                     {txtFixedCharge, FixedPriceColumn::Charge, &modTools::GetFixedCharge},
                     {txtFixedEmp, FixedPriceColumn::Employee, &modTools::GetFixedEmp}};
        for (const auto& f : fixed) {
            const Currency amount = moneyOf(f.box);
            if (!amount.isZero() || f.anyAtLocations(code, c))
                sp_Inv_SetFixedPriceAtLocations(c, code, f.column, QVariant::fromValue(amount));
        }

        line(320);
        if (answer == 1) {
            if (gclsSwitches.Socialize()) {
                QString item = code, all = QStringLiteral("%"), none;
                modTools::batchUpdateRoomRatesPrices(c, true, item, all, none);
                if (site("TOXY")) modTools::batchUpdateRoomRatesPrices(c, false, item, all, none);
            } else {
                PriceChangeFromMaster ch;
                ch.ItemID = code;
                ch.MarkupOut = valOf(txtMarkupOut);
                ch.MarkupIn = valOf(txtMarkupIn);
                ch.Packing = int(decimal::roundHalfEven(valOf(txtPacking), 0));
                ch.PriceOut = Currency::fromDouble(m_newPriceOut);
                ch.PriceIn = Currency::fromDouble(m_newPriceIn);
                ch.AverageCost = moneyOf(txtAverageCost);
                if (site("VLOX")) {
                    ch.WithHMOAndVA = true;
                    ch.HMOMarkupIn = sw(104) && chkHMOB->isChecked() ? valOf(txtHMOMarkUpIn) : 0;
                    ch.HMOMarkupOut = sw(104) && chkHMOB->isChecked() ? valOf(txtHMOMarkUpOut) : 0;
                    ch.VAMarkupIn = sw(103) && chkVA->isChecked() ? valOf(txtVAMarkUpIn) : 0;
                    ch.VAMarkupOut = sw(103) && chkVA->isChecked() ? valOf(txtVAMarkUpOut) : 0;
                    ch.HMOPriceIn = Currency::fromDouble(m_newHMOPriceIn);
                    ch.HMOPriceOut = Currency::fromDouble(m_newHMOPriceOut);
                    ch.VAPriceIn = Currency::fromDouble(m_newVAPriceIn);
                    ch.VAPriceOut = Currency::fromDouble(m_newVAPriceOut);
                }
                line(322);
                Inv_PriceChangeFromMaster_SaveChange(c, ch, gstrUserID);
                // In this form a price the save did not compute is the one at the loaded mark-up.
                if (ch.WithHMOAndVA) {
                    auto orOld = [](Currency& p, double old) {
                        if (p.isZero()) p = Currency::fromDouble(old);
                    };
                    orOld(ch.PriceOut, m_oldPriceOut);
                    orOld(ch.PriceIn, m_oldPriceIn);
                    orOld(ch.HMOPriceIn, m_oldHMOPriceIn);
                    orOld(ch.HMOPriceOut, m_oldHMOPriceOut);
                    orOld(ch.VAPriceIn, m_oldVAPriceIn);
                    orOld(ch.VAPriceOut, m_oldVAPriceOut);
                }
                line(324);
                Inv_PriceChangeFromMaster(c, ch);
            }
        }

        line(326);
        Query_InvMaster_Log(c, gstrUserID.trimmed(), code);
        line(328);
        SaveUserLog((isNew ? QStringLiteral("Added in Master File Item# : ") : QStringLiteral("Edited in Master File Item# : ")) + code +
                    QStringLiteral(" Item Name : ") + txtProductName->text() + QLatin1Char('/') + txtProductDesc->text());
        line(330);
        t.commit();
    }
    m_entries.markSaved();
    line(332);
    modErrorHandling::ShowInfo(notice);
    line(334);
    RefreshData();
}

void frmBuildProduct::Query_InvMaster_Log(db::Connection& c, const QString& UserID, const QString& ItemID)
{
    if (!m_logColumns) {
        // The history table is optional; what both tables hold does not change while the window is open.
        m_logColumns = QStringList();
        if (modTools::TableExists(c, QStringLiteral("tbInvMaster_Log"))) {
            QMap<QString, int> master, log;
            modTools::LoadTableColumns(c, QStringLiteral("tbInvMaster"), master);
            modTools::LoadTableColumns(c, QStringLiteral("tbInvMaster_Log"), log);
            m_logColumns = itemMasterLogColumns(master, log);
        }
    }
    if (!m_logColumns->isEmpty()) sp_Inv_CopyItemMasterLog(c, UserID, ItemID, *m_logColumns);
}
