/*
 * Shows the cost ranges of one side and, on the second tab, the two rates of each room class for
 * the chosen range. Switching tabs drives the loading: the first tab rereads the ranges, the
 * second reads the rates of the current row. Saving writes the rates under the version read with
 * them, then offers a price rebuild as a separate step. m_exact keeps the unrounded rates behind
 * the two-decimal cells, and m_switching silences the tab handler when the program itself goes
 * back to the list.
 */
#include "pricing/frmSocializePriceRange.h"

#include "masters/RecordSaves.h"
#include "pricing/PricingInput.h"
#include "reports/ReportRun.h"
#include "server/procs/pricing/SellingPriceProcs.h"
#include "startup/RoomRates.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/CellEditor.h"
#include "ui/Ui.h"

#include <QLocale>
#include <QMenuBar>
#include <memory>

INV_REGISTER_WINDOW(frmSocializePriceRange)

using namespace modInventory;

frmSocializePriceRange::frmSocializePriceRange(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    mnuBuildPriceRanges = bar->addAction(QStringLiteral("Build Price Ranges"));
    mnuBuildPriceRanges->setObjectName(QStringLiteral("mnuBuildPriceRanges"));
    grdListing->setSelectionByRow(true);
    grdListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdListing->setCols(3);
    grdListing->gridModel()->setFormatter(1, pricing::rangeBoundText);
    grdListing->gridModel()->setFormatter(2, pricing::rangeBoundText);
    connect(tabPrice, &QTabWidget::currentChanged, this,
            [this](int index) { run(QStringLiteral("tabPrice_Click"), [this, index] { onTabChanged(index); }); });
    wireHandlers();
}

void frmSocializePriceRange::Form_Load()
{
    line(100);
    setWindowTitle(QStringLiteral("Price Table - ") + (pharmacy() ? QStringLiteral("Pharmacy") : QStringLiteral("CSR")));
    // Going back to the first tab would otherwise load the ranges through the tab handler, and
    // loadRange below would load them a second time.
    m_switching = true;
    tabPrice->setCurrentIndex(0);
    m_switching = false;
    loadRange();
}

void frmSocializePriceRange::loadRange()
{
    grdListing->bind(sp_Inv_LoadPriceRanges(Connection(), pharmacy()));
    grdListing->setColumnHidden(3, true);   // the version
    grdListing->setFormatString(QStringLiteral("<PriceID  |<Min Range        |<Max Range         "));
    grdListing->setColWidth(0, ui::FlexGrid::twips(1000));
    grdListing->setColWidth(1, ui::FlexGrid::twips(1800));
    grdListing->setColWidth(2, ui::FlexGrid::twips(1800));
}

void frmSocializePriceRange::onTabChanged(int index)
{
    // Whoever sets the flag loads the list itself.
    if (m_switching) return;
    if (index == 1) openRates();
    else loadRange();
}

// The rates of the list's current range; without one the list stays.
void frmSocializePriceRange::openRates()
{
    const int row = grdListing->Row();
    if (row < 1 || grdListing->TextMatrix(row, 0).trimmed().isEmpty()) {
        // The second tab is already in front when this runs, so it is put back quietly and the
        // list read once.
        m_switching = true;
        tabPrice->setCurrentIndex(0);
        m_switching = false;
        loadRange();
        return;
    }
    // The ID goes into the query here and, through txtPriceID, into the later save, so both
    // concern the same range.
    const qint64 id = grdListing->TextMatrix(row, 0).trimmed().toLongLong();
    txtPriceID->setText(grdListing->TextMatrix(row, 0));
    txtMax->setText(grdListing->TextMatrix(row, 1));   // the box labelled "MIN:"
    txtMin->setText(grdListing->TextMatrix(row, 2));   // the box labelled "MAX:"
    // LoadRates: the range's rates (PriceRangeRateQuery) into the grid InitGrdRoomRates lays out.
    const db::Rows rates = sp_Inv_LoadPriceRangeRates(Connection(), pharmacy(), id);
    // A range removed before its rates were read has no version: -1 matches no row, so its save
    // is refused.
    m_ratesVersion = rates.isEmpty() ? std::nullopt : std::optional<int>(rates.first().integer(QStringLiteral("EditCount"), -1));
    grdRoomRates->setCols(5);
    // Heading, one row per class and one more: 3 classes make 5 rows, with the classes in rows 1
    // to 3. saveRates passes over a row without a class ID.
    grdRoomRates->setRows(int(rates.size()) + 2);
    grdRoomRates->setFormatString(QStringLiteral("|<ID|<Room Class|>Rate|>Rate 2"));
    const int widths[] = {0, 1000, 2500, 1000, 1000};
    for (int c = 0; c < 5; ++c) grdRoomRates->SetColWidth(c, ui::FlexGrid::twips(widths[c]));
    grdRoomRates->SetColumnLock(colID, true);
    grdRoomRates->SetColumnLock(colRoomClass, true);
    grdRoomRates->SetColumnFilter(colRate, 3);
    grdRoomRates->SetColumnFilter(colRate2, 3);
    // NULL becomes an empty text, so a rate never set differs on screen from a rate of 0.00.
    auto number = [](const db::Row& r, const char* column) {
        return r.isNull(QLatin1String(column)) ? QString() : QLocale().toString(Currency::fromDouble(r.number(QLatin1String(column))).rounded(2).toDouble(), 'f', 2);
    };
    // With no rates to show, row 1 would keep the class of the range opened before, and saveRates
    // would take it for one of this range.
    for (int c = 0; c < 5; ++c) grdRoomRates->SetText(1, c, QString());
    // The entries are keyed by row and column only, so those of the previous range must go before
    // the new ones are kept.
    m_exact.clear();
    for (int i = 0; i < rates.size(); ++i) {
        const db::Row& r = rates.at(i);
        grdRoomRates->SetText(i + 1, colID, r.text(QStringLiteral("RoomClassID")));
        grdRoomRates->SetText(i + 1, colRoomClass, r.text(QStringLiteral("RoomClass")));
        for (const auto& [col, name] : {std::pair{int(colRate), "Rate"}, std::pair{int(colRate2), "Rate2"}}) {
            grdRoomRates->SetText(i + 1, col, number(r, name));
            // Keeps the same text the cell shows along with the full rate: 1.257 appears as 1.26
            // and is saved as 1.257 as long as the cell is not typed into. NULL has no number to
            // keep.
            if (!r.isNull(QLatin1String(name))) m_exact.keep(i + 1, col, number(r, name), r.number(QLatin1String(name)));
        }
    }
    // The freshly filled grid is the state that later changes are measured against.
    m_entries.markSaved();
}

void frmSocializePriceRange::grdListing_DblClick()
{
    const int row = grdListing->Row();
    if (row < 1 || grdListing->TextMatrix(row, 0).trimmed().isEmpty()) return;
    // On the second tab already, setting the index would raise no signal, so the rates are opened
    // directly; otherwise the tab handler opens them.
    if (tabPrice->currentIndex() == 1) openRates();
    else tabPrice->setCurrentIndex(1);
}

void frmSocializePriceRange::grdRoomRates_ValidateEntry(bool& Cancel)
{
    (void)Cancel;
    // Typed into, or passed through with its text as it stood.
    m_typed = grdRoomRates->editor()->isModified()
        || grdRoomRates->TextEntry().trimmed() != grdRoomRates->GetText(grdRoomRates->Row(), grdRoomRates->Col()).trimmed();
}

void frmSocializePriceRange::grdRoomRates_AfterValidate()
{
    // A typed rate is the two decimals its cell now shows; a loaded one passed through stays as
    // loaded.
    if (m_typed) m_exact.forget(grdRoomRates->Row(), grdRoomRates->Col());
}

void frmSocializePriceRange::cmdSave_Click()
{
    saveRates();
}

bool frmSocializePriceRange::saveRates()
{
    line(100);
    const qint64 id = txtPriceID->text().trimmed().toLongLong();
    // An empty ID box reads as 0: no range has been opened, so there is nothing to save.
    if (id == 0) return false;
    QList<RangeRate> rates;
    for (int r = 1; r < grdRoomRates->Rows(); ++r) {
        const QString roomClass = grdRoomRates->GetText(r, colID).trimmed();
        if (roomClass.isEmpty()) continue;
        const auto rate = m_exact.read(r, colRate, grdRoomRates->GetText(r, colRate), QStringLiteral("Rate"), 0, pricing::kMaxMarkup);
        // Every rate is read before anything is written, so one refused cell stops the whole save.
        if (!rate) return false;
        const auto rate2 = m_exact.read(r, colRate2, grdRoomRates->GetText(r, colRate2), QStringLiteral("Rate 2"), 0, pricing::kMaxMarkup);
        if (!rate2) return false;
        rates.append({roomClass, *rate, *rate2});
    }
    line(102);
    // The rates and their log first, in one transaction, raising the range's version.
    if (!masters::saveUnlessChanged([&] {
            db::Connection& c = Connection();
            db::Transaction t(c);
            // The version goes back as it was read with the rates; a range that had no rows
            // carries none.
            sp_Inv_SavePriceRangeRates(c, pharmacy(), id, rates, gstrUserID, m_ratesVersion);
            t.commit();
        }))
        return false;
    // Follows the raised version without reading it again. The rates can stay on the tab after a
    // cancelled rebuild, and with version 4 just saved as 5 a second save has to present 5.
    if (m_ratesVersion) ++*m_ratesVersion;
    // Done before the rebuild is offered, because the rates are stored whatever the answer.
    m_entries.markSaved();
    line(104);
    const bool rebuild = ui::MsgBox(QStringLiteral("Update prices on all %1 Pricing locations?").arg(pharmacy() ? QStringLiteral("Pharmacy") : QStringLiteral("CSR")),
                                    ui::Buttons::YesNo, ui::Icon::Question)
        == ui::Answer::Yes;
    if (rebuild) {
        line(106);
        // Under the busy window, which shows the rebuild's progress, in a transaction of its own.
        // Cancelled: no price is changed; the rates stay saved and on the tab.
        const modTools::RoomRatesRebuildRun prices(pharmacy());
        if (!reports::runInBackground([&](db::Connection& c, reports::RunProgress& progress) {
                prices.run(c, [&](const QString& stage) { progress.stage(stage); });
            }))
            return false;
    }
    line(108);
    modErrorHandling::ShowInfo(QStringLiteral("DONE."));
    // The tab handler then reads the ranges again.
    tabPrice->setCurrentIndex(0);
    return true;
}

void frmSocializePriceRange::cmdCancel_Click()
{
    tabPrice->setCurrentIndex(0);
}

void frmSocializePriceRange::Form_QueryUnload(int& Cancel)
{
    line(100);
    // The list tab holds no entries, so closing from there asks nothing.
    if (tabPrice->currentIndex() != 1) return;
    // A rate still in the grid's editor counts as typed.
    if (!ui::commitOpenEditors(this)) {
        Cancel = 1;
        return;
    }
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}

void frmSocializePriceRange::mnuBuildPriceRanges_Click()
{
    line(100);
    // Created by name through the window registry and owned here, so the builder is destroyed on
    // return.
    std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmBuildPriceRange")));
    auto* window = ui::Window::of(w.get());
    auto* dialog = qobject_cast<QDialog*>(w.get());
    if (!window || !dialog) return;
    // Has to be set before load, as the builder's Form_Load uses it for its title and its list.
    w->setProperty("ItemType", ItemType);
    if (!window->load()) return;
    ui::current().execModal(dialog);
    line(102);
    // Ranges may have been added or changed, so the list is read again: through the tab handler
    // when the rates are in front, directly otherwise.
    if (tabPrice->currentIndex() != 0) tabPrice->setCurrentIndex(0);
    else loadRange();
}
