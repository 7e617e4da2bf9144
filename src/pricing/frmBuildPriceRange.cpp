/*
 * Lists the cost ranges of one side on the first tab and edits the bounds of one range on the
 * second. Loading the list also notes each range's version, which a save of that range hands back.
 * The ID box tells a save whether it adds or changes, and m_bounds carries the stored bounds
 * behind the rounded texts. After a save the list is read again, so texts and versions stay in
 * step.
 */
#include "pricing/frmBuildPriceRange.h"

#include "masters/RecordSaves.h"
#include "pricing/PricingInput.h"
#include "server/procs/pricing/SellingPriceProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include "Currency.h"

#include <QLocale>

INV_REGISTER_WINDOW(frmBuildPriceRange)

using namespace modInventory;

frmBuildPriceRange::frmBuildPriceRange(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // Looks the buttons up by object name, so it has to follow setupUi, which creates them.
    for (int i = 0; i < 5; ++i) cmdOptions[i] = findChild<QPushButton*>(QStringLiteral("cmdOptions_%1").arg(i));
    grdListing->setSelectionByRow(true);
    grdListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdListing->setCols(3);
    // The formatter shapes only the shown text; grdListing_DblClick still gets the bound itself
    // through CellValue.
    grdListing->gridModel()->setFormatter(1, pricing::rangeBoundText);
    grdListing->gridModel()->setFormatter(2, pricing::rangeBoundText);
    wireHandlers();
}

void frmBuildPriceRange::Form_Load()
{
    line(100);
    setWindowTitle(QStringLiteral("Build Price Ranges - ") + (pharmacy() ? QStringLiteral("Pharmacy") : QStringLiteral("CSR")));
    tabRange->setCurrentIndex(0);
    LoadList();
    m_entries.markSaved();
}

void frmBuildPriceRange::LoadList()
{
    const db::Rows rows = sp_Inv_LoadPriceRanges(Connection(), pharmacy());
    // Emptied first, so a range that has left the list leaves no version behind.
    m_versions.clear();
    for (const db::Row& r : rows) m_versions.insert(r.int64(QStringLiteral("PriceID")), r.integer(QStringLiteral("EditCount")));
    grdListing->bind(rows);
    grdListing->setColumnHidden(3, true);   // the version
    grdListing->setFormatString(QStringLiteral("<PriceID  |>Min        |>Max         "));
    grdListing->setColWidth(0, ui::FlexGrid::twips(1000));
    grdListing->setColWidth(1, ui::FlexGrid::twips(1800));
    grdListing->setColWidth(2, ui::FlexGrid::twips(1800));
}

void frmBuildPriceRange::cmdOptions_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        tabRange->setCurrentIndex(1);
        // saveRange turns this text into ID 0, which stands for a range to be added.
        txtID->setText(QStringLiteral("NEW"));
        // Drops the bounds of a range opened earlier, so none of them can stand in for what is
        // typed now.
        m_bounds.clear();
        txtMin->clear();
        txtMax->clear();
        // The emptied boxes become the state that later typing is compared with.
        m_entries.markSaved();
        txtMin->setFocus();
        break;
    case 1:
        grdListing_DblClick();
        break;
    case 2:
        LoadList();
        break;
    case 4:
        unload();
        break;
    default:
        break;
    }
}

void frmBuildPriceRange::grdListing_DblClick()
{
    const int row = grdListing->Row();
    // Row 0 is the heading, and a row without an ID is no range to open.
    if (row < 1 || grdListing->TextMatrix(row, 0).trimmed().isEmpty()) return;
    txtID->setText(grdListing->TextMatrix(row, 0));
    txtMin->setText(grdListing->TextMatrix(row, 1));
    txtMax->setText(grdListing->TextMatrix(row, 2));
    m_bounds.clear();
    // Kept under row 0 and columns 1 and 2, the same keys saveRange reads. A bound stored as
    // 10.126 and shown as 10.13 is saved as 10.126 while its box still reads 10.13.
    for (const int col : {1, 2})
        m_bounds.keep(0, col, grdListing->TextMatrix(row, col), Currency::fromVariant(grdListing->CellValue(row, col)).toDouble());
    m_entries.markSaved();
    tabRange->setCurrentIndex(1);
    txtMin->setFocus();
}

void frmBuildPriceRange::txtMin_KeyPress(int& KeyAscii)
{
    // Codes below 32 are control keys such as Backspace (8) and pass unchecked.
    if (KeyAscii >= 32) KeyAscii = ValidateNumericKey(txtMin->text(), KeyAscii, false);
}

void frmBuildPriceRange::txtMax_KeyPress(int& KeyAscii)
{
    if (KeyAscii >= 32) KeyAscii = ValidateNumericKey(txtMax->text(), KeyAscii, false);
}

void frmBuildPriceRange::cmdSave_Click()
{
    saveRange();
}

bool frmBuildPriceRange::saveRange()
{
    line(100);
    if (txtMin->text().trimmed().isEmpty() || txtMax->text().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Min and Max are required."));
        (txtMin->text().trimmed().isEmpty() ? txtMin : txtMax)->setFocus();
        return false;
    }
    // An empty result means the text was refused; the focus then goes to the box at fault and
    // nothing is written.
    const auto min = m_bounds.read(0, 1, txtMin->text(), QStringLiteral("Min"), 0, pricing::kMaxAmount);
    if (!min) {
        txtMin->setFocus();
        return false;
    }
    const auto max = m_bounds.read(0, 2, txtMax->text(), QStringLiteral("Max"), 0, pricing::kMaxAmount);
    if (!max) {
        txtMax->setFocus();
        return false;
    }
    qint64 id = txtID->text() == QLatin1String("NEW") ? 0 : txtID->text().trimmed().toLongLong();
    line(102);
    PriceRangeSave result = PriceRangeSave::Saved;
    // A new range has no version to compare. For a listed one it is the version read by LoadList,
    // not a fresh one.
    const std::optional<int> version = id == 0 ? std::nullopt : std::optional<int>(m_versions.value(id));
    // The lambda leaves the outcome in result and commits only for Saved; on any other outcome the
    // transaction ends uncommitted. A refused range does not make this call return false, which is
    // why result is examined afterwards.
    if (!masters::saveUnlessChanged([&] {
            db::Connection& c = Connection();
            db::Transaction t(c);
            result = sp_Inv_SavePriceRange(c, pharmacy(), id, Currency::fromDouble(*min), Currency::fromDouble(*max), version);
            if (result == PriceRangeSave::Saved) t.commit();
        }))
        return false;
    line(104);
    if (result == PriceRangeSave::Overlaps) {
        modErrorHandling::ShowInfo(QStringLiteral("Price range already exists! Please change Min and Max value. "));
        return false;
    }
    if (result == PriceRangeSave::MinAboveMax) {
        modErrorHandling::ShowInfo(QStringLiteral("Min must not exceed Max."));
        txtMin->setFocus();
        return false;
    }
    m_entries.markSaved();
    modErrorHandling::ShowInfo(QStringLiteral("DONE."));
    tabRange->setCurrentIndex(0);
    // Reads the new versions too; without this a second edit of the same range would hand back the
    // version from before this save.
    LoadList();
    return true;
}

void frmBuildPriceRange::cmdCancel_Click()
{
    tabRange->setCurrentIndex(0);
}

void frmBuildPriceRange::Form_QueryUnload(int& Cancel)
{
    line(100);
    // Only the edit tab holds entries, so from the list the window closes without a question.
    if (tabRange->currentIndex() != 1) return;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}
