/*
 * Edits the mark-up of every room class in one grid, with a second column for HMO rates when that
 * switch is on. A click opens a floating editor over a rate cell, and Enter commits it and moves
 * down. Each class's mark-ups as loaded travel with the save for comparison, and m_exact supplies
 * the number behind a cell whose text is unchanged. A save writes all the rates, then offers to
 * rebuild selling prices, and the window closes once both steps have gone through.
 */
#include "pricing/frmSocializeRoomRates.h"

#include "masters/RecordSaves.h"
#include "pricing/PricingInput.h"
#include "reports/ReportRun.h"
#include "server/procs/pricing/SellingPriceProcs.h"
#include "startup/InputHelpers.h"
#include "startup/RoomRates.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QKeyEvent>

INV_REGISTER_WINDOW(frmSocializeRoomRates)

using namespace modInventory;

namespace {

// A mark-up as the table holds it, a plain number; empty for NULL.
QString rateText(const QVariant& v)
{
    if (v.isNull()) return QString();
    return modTools::VariantText(v.toDouble());
}

} // namespace

frmSocializeRoomRates::frmSocializeRoomRates(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    txtEntry = new ui::CellEditor(grdRoomRates);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    // The editor's text reaches the grid only through this commit, and the save reads the grid.
    txtEntry->setCommit([this] { grdRoomRates->setTextMatrix(txtEntry->row(), txtEntry->col(), txtEntry->text().trimmed()); });
    // Lets eventFilter see the keys before the editor handles them.
    txtEntry->installEventFilter(this);
    grdRoomRates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The editor is left out and the grid's cells are counted in its place, so opening and closing
    // a cell is not in itself an unsaved entry.
    m_entries.leaveOut({txtEntry});
    m_entries.countCells(grdRoomRates);
    wireHandlers();
}

void frmSocializeRoomRates::Form_Load()
{
    line(100);
    // Read once per load and kept, so the save works with the same columns that were laid out
    // here.
    m_hmo = gclsSwitches.enableSocializePricingHMORates();
    const db::Rows rows = sp_Inv_LoadRoomClasses(Connection());
    line(102);
    grdRoomRates->setCols(m_hmo ? 5 : 4);
    grdRoomRates->setRows(int(rows.size()) + 1);
    m_loaded.clear();
    m_exact.clear();
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows.at(r);
        // Both mark-ups are kept as stored, NULL included, even when the HMO column is not shown;
        // saveRates hands them back as the loaded values.
        m_loaded.insert(row.text(QStringLiteral("RoomClassID")), {row.value(QStringLiteral("RoomRateMarkUp")), row.value(QStringLiteral("HMORoomRateMarkUp"))});
        grdRoomRates->setTextMatrix(r + 1, colRoomID, row.text(QStringLiteral("RoomClassID")));
        grdRoomRates->setTextMatrix(r + 1, colRoomClass, row.text(QStringLiteral("RoomClass")));
        for (const auto& [col, name] : {std::pair{int(colRate), "RoomRateMarkUp"}, std::pair{int(colHMORate), "HMORoomRateMarkUp"}}) {
            if (col == colHMORate && !m_hmo) continue;
            const QVariant v = row.value(QLatin1String(name));
            grdRoomRates->setTextMatrix(r + 1, col, rateText(v));
            // Keeps the number along with its text, so a cell left alone is saved as loaded.
            if (!v.isNull()) m_exact.keep(r + 1, col, rateText(v), v.toDouble());
        }
    }
    grdRoomRates->setFormatString(m_hmo ? QStringLiteral("     |<RoomID  |< Room Class |<Rate       |<HMO Rate ")
                                        : QStringLiteral("     |<RoomID  |< Room Class |<Rate       "));
    pricing::setColumnWidth(*grdRoomRates, colBlank, 250);
    pricing::setColumnWidth(*grdRoomRates, colRoomID, 900);
    pricing::setColumnWidth(*grdRoomRates, colRoomClass, 4200);
    pricing::setColumnWidth(*grdRoomRates, colRate, 1300);
    if (m_hmo) pricing::setColumnWidth(*grdRoomRates, colHMORate, 1300);
    // Comes last, since filling the cells would otherwise count as unsaved changes.
    m_entries.markSaved();
}

void frmSocializeRoomRates::grdRoomRates_Click()
{
    const int col = grdRoomRates->Col();
    if (col == colRate || (m_hmo && col == colHMORate)) openEntry(grdRoomRates->Row(), col);
}

void frmSocializeRoomRates::openEntry(int row, int col)
{
    // Covers the heading row, a row past the end and a row without a class: none has a rate to
    // edit, and an editor still open is closed.
    if (row < 1 || row >= grdRoomRates->Rows() || grdRoomRates->TextMatrix(row, colRoomID).trimmed().isEmpty()) {
        txtEntry->close();
        return;
    }
    grdRoomRates->setRow(row);
    grdRoomRates->setCol(col);
    txtEntry->open(row, col, grdRoomRates->TextMatrix(row, col));
}

// Handles the editor's keys. Returning true uses the key up; anything not dealt with goes on to
// the dialog's own filter.
bool frmSocializeRoomRates::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEntry) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter writes the cell and moves down the column; past the last row the editor closes.
                const int row = txtEntry->row();
                // Row and column are taken before the commit, as the next cell is worked out from
                // them.
                const int col = txtEntry->col();
                txtEntry->commit();
                if (row + 1 < grdRoomRates->Rows()) openEntry(row + 1, col);
                else grdRoomRates->setFocus();
                return true;
            }
            // Closes without a commit, so the cell keeps its earlier text.
            if (key->key() == Qt::Key_Escape) {
                txtEntry->close();
                grdRoomRates->setFocus();
                return true;
            }
            const QString typed = key->text();
            // Only single printable characters are checked. Backspace, arrows and the like pass on
            // to the editor, and so does a comma. A result of 0 means the key is refused.
            if (typed.size() == 1 && typed.at(0).isPrint() && typed != QLatin1String(",")) {
                if (ValidateNumericKey(txtEntry->text(), typed.at(0).unicode(), false) == 0) return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSocializeRoomRates::cmdSave_Click()
{
    // Unloads only on true; a refused save or a cancelled rebuild leaves the window open.
    if (saveRates()) unload();
}

bool frmSocializeRoomRates::saveRates()
{
    line(100);
    // Row 0 is the heading, so fewer than two rows means no room class was loaded.
    if (grdRoomRates->Rows() < 2 || grdRoomRates->TextMatrix(1, colRoomID).trimmed().isEmpty()) return false;
    QList<RoomRate> rates;
    bool zero = false;
    for (int r = 1; r < grdRoomRates->Rows(); ++r) {
        RoomRate rate;
        rate.RoomClassID = grdRoomRates->TextMatrix(r, colRoomID).trimmed();
        // Looked up by the ID exactly as the cell holds it, since m_loaded was filled with the
        // untrimmed text.
        const auto loaded = m_loaded.value(grdRoomRates->TextMatrix(r, colRoomID));
        rate.LoadedRate = loaded.first;
        rate.LoadedHMORate = loaded.second;
        const auto markup = m_exact.read(r, colRate, grdRoomRates->TextMatrix(r, colRate), QStringLiteral("Rate"), 0, pricing::kMaxMarkup);
        if (!markup) return false;
        rate.RoomRateMarkUp = *markup;
        // With the column hidden, the HMO mark-up is not read from the grid; m_hmo goes to the
        // save as well.
        if (m_hmo) {
            const auto hmo = m_exact.read(r, colHMORate, grdRoomRates->TextMatrix(r, colHMORate), QStringLiteral("HMO Rate"), 0, pricing::kMaxMarkup);
            if (!hmo) return false;
            rate.HMORoomRateMarkUp = *hmo;
        }
        // Only the ordinary rate counts towards the question; an HMO rate of zero does not raise
        // it.
        zero = zero || rate.RoomRateMarkUp == 0;
        rates.append(rate);
    }
    line(102);
    // Asked before anything is written, so any answer but Yes leaves the stored rates untouched.
    if (zero && ui::MsgBox(QStringLiteral("Some Room Rates are set to zero. Proceed?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return false;
    line(104);
    // The rates and their log first, in one transaction; what is stored now is what a later save
    // compares with.
    if (!masters::saveUnlessChanged([&] {
            db::Connection& c = Connection();
            db::Transaction t(c);
            sp_Inv_SaveRoomRates(c, rates, m_hmo, gstrUserID);
            t.commit();
        }))
        return false;
    m_entries.markSaved();
    for (int r = 1; r < grdRoomRates->Rows(); ++r) {
        // Rows and rates line up because the loop above adds exactly one rate for each row: row 1
        // is rates[0], row 2 is rates[1].
        const RoomRate& rate = rates.at(r - 1);
        // If a rate loaded as 1.2 was saved as 1.3, the next save has to compare with 1.3. A
        // hidden HMO rate was not edited, so its loaded value stays.
        m_loaded.insert(grdRoomRates->TextMatrix(r, colRoomID), {rate.RoomRateMarkUp, m_hmo ? QVariant(rate.HMORoomRateMarkUp) : rate.LoadedHMORate});
    }
    line(106);
    const bool rebuild = ui::MsgBox(gstrClientName == QLatin1String("TOXY")
                                        ? QStringLiteral("Do you want to Update Selling Prices from all Pharma Priced locations?")
                                        : QStringLiteral("Do you want to Update Selling Prices from all locations?"),
                                    ui::Buttons::YesNo, ui::Icon::Question)
        == ui::Answer::Yes;
    if (rebuild) {
        line(108);
        // Under the busy window, which shows the rebuild's progress, in a transaction of its own.
        // Cancelled: no price is changed, the rates stay saved and the window open.
        const modTools::RoomRatesRebuildRun prices(true);
        if (!reports::runInBackground([&](db::Connection& c, reports::RunProgress& progress) {
                prices.run(c, [&](const QString& stage) { progress.stage(stage); });
            }))
            return false;
    }
    line(110);
    modErrorHandling::ShowInfo(QStringLiteral("DONE."));
    return true;
}

void frmSocializeRoomRates::cmdCancel_Click()
{
    // Makes Form_QueryUnload let the window go without asking, since cancelling is already the
    // decision to drop the entries. Reset afterwards, so a later close by other means asks again.
    m_dropping = true;
    unload();
    m_dropping = false;
}

void frmSocializeRoomRates::Form_QueryUnload(int& Cancel)
{
    line(100);
    if (m_dropping) return;
    // A mark-up still in the editor counts as typed.
    ui::commitOpenEditors(this);
    // The save button is handed over for a user who chooses to save; a refusal to close keeps the
    // window open.
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}
