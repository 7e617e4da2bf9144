/*
 * Fills a grid with the locations that still hold an item and tells the caller whether there were
 * any. The constructor only lays out an empty grid. withStocks runs the query, replaces the grid's
 * content and returns the answer, so it has to be called before the dialog is shown.
 */
#include "masters/frmRemainingStocks.h"

#include "server/procs/masters/ItemMasterProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmRemainingStocks)

namespace {
// The blank caption heads the fixed column. The same index walks this list and kWidths, so both
// must keep the same length.
const QStringList kCaptions{QString(), QStringLiteral("Location ID"), QStringLiteral("Location"), QStringLiteral("On Hand")};
constexpr int kWidths[] = {200, 1200, 3600, 1200};   // twips
} // namespace

frmRemainingStocks::frmRemainingStocks(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    fgGrid->verticalHeader()->hide();
    fgGrid->setSelectionByRow(true);
    fgGrid->horizontalHeader()->setStretchLastSection(true);
    fgGrid->setCols(int(kCaptions.size()));
    fgGrid->setFixedCols(1);
    for (int c = 0; c < kCaptions.size(); ++c) {
        fgGrid->setTextMatrix(0, c, kCaptions[c]);
        fgGrid->setColWidth(c, ui::FlexGrid::twips(kWidths[c]));
    }
    wireHandlers();
}

bool frmRemainingStocks::withStocks(const QString& ItemID, const QString& LocationID)
{
    bool found = false;
    run(QStringLiteral("withStocks"), [&] {
        line(100);
        if (!modInventory::gclsSwitches.CheckRemainingQty()) return;
        line(102);
        db::Connection& c = m_connection ? *m_connection : modInventory::Connection();
        const db::Rows rows = sp_Inv_RemainingStocks(c, ItemID, LocationID);
        if (rows.isEmpty()) return;
        line(104);
        std::vector<QVariantList> lines;
        // The empty first value fills the fixed column, so columns 0 to 2 of the row land under
        // captions 1 to 3.
        for (const db::Row& r : rows) lines.push_back({QVariant(), r.at(0), r.at(1), r.at(2)});
        fgGrid->gridModel()->reset(kCaptions, std::move(lines));
        for (int c = 0; c < kCaptions.size(); ++c) fgGrid->setColWidth(c, ui::FlexGrid::twips(kWidths[c]));
        fgGrid->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // Row 0 holds the captions; row 1 exists because an empty result has already returned.
        fgGrid->setRow(1);
        found = true;
    });
    return found;
}

void frmRemainingStocks::cmdOK_Click()
{
    accept();
}
