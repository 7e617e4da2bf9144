/*
 * Carries one item entry from the typed code to the save, for windows that derive from it and
 * supply the validation, the save and the clearing. setUpEntry must come first, since the other
 * methods work on the boxes it stores. A lookup fills m_item, the stock and the expiry; itemStands
 * compares m_item with the code box before a save; clearItem empties both and makes the result the
 * new unsaved-changes baseline. Exit and the close box meet in closingAsks, where m_leaving tells
 * them apart.
 */
#include "stock/stockcard/AdjustmentHalf.h"

#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "reporting/ReportServices.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/DataCombo.h"
#include "ui/Guard.h"
#include "ui/Ui.h"
#include "ui/UnsavedEntries.h"
#include "ui/WaitCursor.h"
#include "ui/Window.h"

#include <QLineEdit>
#include <QPushButton>

namespace stockcard {

AdjustmentHalf::AdjustmentHalf() = default;
// Defined here because the header only forward-declares UnsavedEntries, and unique_ptr needs the
// full type to delete it.
AdjustmentHalf::~AdjustmentHalf() = default;

void AdjustmentHalf::setUpEntry(ui::Window* window, const EntryControls& controls, QPushButton* const (&options)[4], bool asksOnlyWithCode)
{
    m_window = window;
    m_entries = std::make_unique<ui::UnsavedEntries>(window->widget());
    m_entry = controls;
    m_asksOnlyWithCode = asksOnlyWithCode;
    for (int i = 0; i < 4; ++i) cmdOption[i] = options[i];
    // A refused location or item never keeps the window open: Exit takes the focus unchecked.
    cmdOption[1]->setProperty("CausesValidation", false);
}

void AdjustmentHalf::runOption(int Index)
{
    const bool asks = !m_asksOnlyWithCode || !m_entry.code->text().isEmpty();
    switch (Index) {
    case 0:
        save();
        return;
    case 1:
        if (asks && ui::MsgBox(QStringLiteral("Are you sure you want to exit w/o saving?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
        // Raised only around unload, so that closingAsks does not put a second question after
        // Exit's own.
        m_leaving = true;
        m_window->unload();
        m_leaving = false;
        return;
    case 2:
        if (!asks) return;
        if (ui::MsgBox(QStringLiteral("Are you sure you want to ignore changes?"), ui::Buttons::YesNo) == ui::Answer::Yes) ClearEntries();
        return;
    case 3:
        ui::line(102);
        printCorrectionReport();
        return;
    default:
        return;
    }
}

bool AdjustmentHalf::lookUpItem(bool& Cancel, int searchStep, int foundStep)
{
    // Cleared before any return, so a blank or refused code leaves no earlier item standing.
    // m_itemExpiry is not cleared: read it only after a true result.
    m_item.clear();
    m_itemOnHand = 0;
    QLineEdit* code = m_entry.code;
    if (code->text().trimmed().isEmpty()) {
        m_entry.name->clear();
        return false;
    }
    QString typed = code->text().trimmed();
    code->setText(modInventory::ResolveBarcode(typed));
    ui::line(searchStep);
    clsItem item;
    item.setActiveConnection(modInventory::Connection());
    // A cancelled lookup or an item the location does not carry keeps the focus here.
    if (!item.SearchItem(code->text(), m_entry.location->currentText(), m_entry.location->Tag(), false, QString())) {
        Cancel = true;
        return false;
    }
    ui::line(foundStep);
    m_item = item.ItemID.trimmed();
    // The box takes the ID as stored and m_item the trimmed one; itemStands trims the box text
    // before it compares them.
    code->setText(item.ItemID);
    // An item without a master record still stands, with name and description blank.
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    m_entry.name->setText(master ? master->ItemName : QString());
    m_entry.description->setText(master ? master->ItemDesc : QString());
    m_itemOnHand = item.OnHand;
    m_entry.onHand->setText(modTools::VariantText(item.OnHand));
    // No count yet: an empty box, not the zero date.
    m_entry.lastCount->setText(item.LastInventoryCount.isValid() ? item.LastInventoryCount.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    m_itemExpiry = item.ExpiryDate;
    return true;
}

bool AdjustmentHalf::itemStands()
{
    // With m_item "AB12" a box reading "ab12 " stands without a query.
    if (!m_item.isEmpty() && m_item.compare(m_entry.code->text().trimmed(), Qt::CaseInsensitive) == 0) return true;
    bool cancel = false;
    // The window's own validation runs, so whatever it shows besides the lookup is refreshed too.
    // A blank code does not set cancel, which is why m_item is tested as well.
    txtProdCode_Validate(cancel);
    return !cancel && !m_item.isEmpty();
}

std::optional<QDate> AdjustmentHalf::typedExpiry() const
{
    const QString text = m_entry.expiry->text();
    // "  /  /    " gives no value, while "13/45/2024" gives a value holding an invalid date, so
    // callers test both.
    if (QString(text).remove(QLatin1Char('/')).trimmed().isEmpty()) return std::nullopt;
    return QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
}

void AdjustmentHalf::clearItem()
{
    for (QLineEdit* box : {m_entry.code, m_entry.name, m_entry.description}) box->clear();
    m_entry.onHand->setText(QStringLiteral("0"));
    m_entry.quantity->setText(QStringLiteral("0"));
    m_item.clear();
    m_itemOnHand = 0;
    // While the window is still loading the box is not visible, and the focus is left alone.
    if (m_entry.code->isEnabled() && m_entry.code->isVisible()) m_entry.code->setFocus();
    // Comes last so that the zeros above belong to the baseline; a window clears its own boxes
    // before it calls clearItem.
    if (m_entries) m_entries->markSaved();
}

void AdjustmentHalf::closingAsks(int& Cancel)
{
    // Cancel is only ever raised here, so a refusal already set by the caller stays.
    if (m_leaving || !m_entries) return;
    // Yes is a click on Save, which says itself why it stopped; a saved entry is cleared.
    if (!m_entries->mayClose(cmdOption[0])) Cancel = 1;
}

void AdjustmentHalf::printCorrectionReport() const
{
    ui::WaitCursor wait;
    modInventory::OpenMainReport(modTools::GetReportPath(QStringLiteral("rptCorrection.rpt")),
                                 QVariantList{m_entry.location->Tag().trimmed(), m_entry.document->text().trimmed()});
    modInventory::ShowReportViewer(false, QStringLiteral("Correction Report"));
}

} // namespace stockcard
