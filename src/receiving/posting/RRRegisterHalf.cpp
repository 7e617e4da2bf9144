/*
 * Drives the list of receiving reports or supplier returns, the summary code deciding which of the
 * two is shown and deleted. showList fills the grid and disables it when there are no rows; cell
 * and selectedRecord read the current row back and yield nothing while it is disabled. runCommand
 * turns a button's index into an action, and an action that changed the list sets a flag by
 * reference so that LoadHeader runs once afterwards. setUpRegister must come first, as the other
 * grid methods use the pointer it stores.
 */
#include "receiving/posting/RRRegisterHalf.h"

#include "Currency.h"
#include "purchasing/PurchasingSupport.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <cmath>

using namespace modInventory;

namespace receiving {

namespace {

// Regular deliveries keep the list's colour; emergency purchase, free goods and donations (types
// 2 to 4) have their own.
const QColor kRegular(255, 255, 255);
// Indexed by type less 2, so type 2 takes the first colour and type 4 the last; showList checks
// that range before indexing.
const QColor kTypeColours[] = {QColor(255, 192, 192), QColor(192, 255, 192), QColor(192, 192, 255)};

} // namespace

void RRRegisterHalf::setUpRegister(ui::FlexGrid* grid, QPushButton* const (&buttons)[7], std::initializer_list<QLabel*> legend)
{
    m_grid = grid;
    for (int i = 0; i < 7; ++i) cmdOptions[i] = buttons[i];
    // The last three swatches take the type colours and those before them the regular one: with
    // four labels, regular is 1, label 0 is white and labels 1 to 3 take colours 0 to 2. The
    // legend's order must therefore follow the types.
    const int regular = int(legend.size()) - 3;
    int i = 0;
    for (QLabel* swatch : legend) {
        purchasing::paintSwatch(swatch, i < regular ? kRegular : kTypeColours[i - regular]);
        ++i;
    }
    grid->setSelectionByRow(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
}

void RRRegisterHalf::logOpening(QWidget* window) const
{
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Open Purchase Recording"));
        window->setWindowTitle(QStringLiteral("Purchase Recording"));
    } else {
        SaveUserLog(QStringLiteral("Open Return to Supplier"));
        window->setWindowTitle(QStringLiteral("Return to Supplier"));
    }
}

void RRRegisterHalf::logClosing() const
{
    SaveUserLog(isPurchase() ? QStringLiteral("Close Purchase Recording") : QStringLiteral("Close Return to Supplier"));
}

RRListFilter RRRegisterHalf::listFilter() const
{
    RRListFilter f;
    f.SummaryCode = m_summaryCode;
    f.UserID = gstrUserID;
    f.InventoryTypes = gstrInventoryTypes;
    return f;
}

void RRRegisterHalf::showList(const db::Rows& rows, const ListLook& look)
{
    const bool hasRows = !rows.isEmpty();
    const QStringList captions{QStringLiteral("RecordNumber"), QStringLiteral("Location"), QStringLiteral("SupplierName"),
                               QStringLiteral("Doc. #"), QStringLiteral("Trans. Date"), QStringLiteral("Total Cost"),
                               QStringLiteral("SupplierID"), look.poCaption, QStringLiteral("Remarks"),
                               QStringLiteral("PORecordNumber"), QStringLiteral("PU_ID"), QStringLiteral("CorrectionEntry")};
    ui::GridModel* model = m_grid->gridModel();
    if (hasRows) m_grid->bind(rows, captions);
    else model->reset(captions, {});
    model->setFormatter(colDate, [](const QVariant& v) {
        const QDateTime when = db::toDateTime(v);
        return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    });
    // The total as its list reads it: a decimal of the list's places, no grouping.
    const int places = look.totalDecimals;
    // With places at 6, the amount is written to four decimals and "00" is appended; with 2, it is
    // written to two and nothing is added.
    model->setFormatter(colTotal, [places](const QVariant& v) {
        // Money keeps four decimals: a fifth place reads 0.
        return Currency::fromVariant(v).toString(qMin(places, 4)) + QString(qMax(places - 4, 0), QLatin1Char('0'));
    });
    model->setAlignment(colTotal, look.totalAlignment);
    model->setHeaderAlignment(colTotal, look.totalAlignment);
    // Wide enough for the suppliers' names, "yyyy-MM-dd HH:mm", totals in the millions and the
    // correction column's heading.
    const int widths[colCount] = {0, 2500, 4000, 1600, 2000, 1500, 0, 1200, 5000, 0, 0, look.showCorrections ? 1700 : 0};
    // A column of zero width is out of sight but keeps its values, so code can still read it by
    // its index.
    for (int col = 0; col < colCount; ++col) m_grid->setColWidth(col, ui::FlexGrid::twips(widths[col]));
    for (int i = 0; i < model->rowCount(); ++i) {
        // An empty type converts to 0 and leaves the row uncoloured, as does type 1. Type 3 takes
        // colour 1.
        const int type = model->value(i, colType).toInt();
        if (type >= 2 && type <= 4)
            for (int col = 1; col < colCount; ++col) model->setCellBackColor(i, col, kTypeColours[type - 2]);
    }
    // This state is also what cell tests, so an empty list gives no selected record and the
    // commands that need one do nothing.
    m_grid->setEnabled(hasRows);
    if (hasRows) {
        m_grid->setCurrentIndex(model->index(0, colLocation));
        // Focus is taken only when the grid is on screen.
        if (m_grid->isVisible()) m_grid->setFocus();
    }
}

QString RRRegisterHalf::cell(int column) const
{
    // Rows counts the heading row, so 1 means a list without data.
    if (!m_grid->isEnabled() || m_grid->Rows() <= 1 || !m_grid->currentIndex().isValid()) return QString();
    return m_grid->TextMatrix(m_grid->Row(), column);
}

qint64 RRRegisterHalf::selectedRecord() const
{
    // An empty cell reads as 0, which callers take as no selection; they test for a value above
    // zero.
    return std::llround(modTools::Val(cell(colRecord)));
}

bool RRRegisterHalf::listEnabled() const
{
    return m_grid->isEnabled();
}

// Zeroing the key marks it as handled for the caller. 13 is the plain carriage return code, which
// differs from both Qt key values.
bool RRRegisterHalf::takeEnter(int& KeyCode)
{
    if (KeyCode != Qt::Key_Return && KeyCode != Qt::Key_Enter && KeyCode != 13) return false;
    KeyCode = 0;
    return true;
}

void RRRegisterHalf::runCommand(int Index)
{
    ui::line(100);
    bool refresh = false;
    switch (Index) {
    case 0: NewRR(refresh); break;
    case 1: EditRR(refresh); break;
    case 2:
        if (selectedRecord() > 0) PrintRR(selectedRecord());
        break;
    case 3: PostRR(refresh); break;
    case 4: DeleteRR(refresh); break;
    case 5: refresh = true; break;
    // Returns at once, so a closing register is never reloaded.
    case 6: closeRegister(); return;
    default: break;
    }
    ui::line(102);
    if (refresh) LoadHeader();
}

bool RRRegisterHalf::confirmPosting()
{
    return ui::MsgBox(QStringLiteral("Please make sure that all information in this transaction are correct before posting. You can no longer "
                                     "edit this transaction after it has been posted. Proceed ?"),
                      ui::Buttons::YesNo, ui::Icon::Exclamation)
        == ui::Answer::Yes;
}

// Returns the deleted record's number, or 0 when nothing was selected, the user declined or the
// deletion was refused.
qint64 RRRegisterHalf::deleteSelected(bool& Refresh, const std::function<void()>& confirmed)
{
    ui::line(700);
    const qint64 record = selectedRecord();
    if (record <= 0) return 0;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return 0;
    // Set before the attempt, so a refused deletion also reloads the list and the user sees its
    // present state.
    Refresh = true;
    if (confirmed) confirmed();
    ui::line(702);
    db::Connection& c = Connection();
    db::Transaction t(c);
    if (!sp_Inv_DeleteRR(c, record, m_summaryCode)) {
        // Rolled back before the message, so no transaction stays open while the user reads it.
        t.rollback();
        modErrorHandling::ShowInfo(QStringLiteral("The selected RR has already been posted."));
        return 0;
    }
    t.commit();
    ui::line(704);
    return record;
}

} // namespace receiving
