/*
 * Runs the list tab for a window that derives from it: which buttons and tabs are open, which item
 * is chosen and which keys reach the search box. setUpItemList has to come first, since the other
 * methods use the controls it stores without checking them. Choosing an item sets mstrItemID and
 * then moves to tab 1; the window supplies tabBuildFile_Click and cmdOptions_Click.
 * mblnHasRecords, kept up to date by the window, decides what an empty list still allows.
 */
#include "masters/ItemListHalf.h"

#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace masters {

void clearGroup(QButtonGroup* group)
{
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted for the loop. The group is exclusive afterwards whatever it was before.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

void ItemListHalf::setUpItemList(const ListControls& controls, QPushButton* const (&options)[5])
{
    m_list = controls;
    std::copy(std::begin(options), std::end(options), cmdOptions);
    ui::FlexGrid* grid = m_list.grid;
    grid->setSelectionByRow(true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ItemListHalf::setUpItemButtons(QObject* owner, QRadioButton* const (&mt)[4], QRadioButton* const (&ot)[3],
                                    QRadioButton* const (&status)[2])
{
    std::copy(std::begin(mt), std::end(mt), optMT);
    std::copy(std::begin(ot), std::end(ot), optOT);
    std::copy(std::begin(status), std::end(status), optStatus);
    // The button ids equal the array indexes, so a group's checkedId() can index optMT or optOT.
    // The status pair gets no group here.
    m_mtGroup = new QButtonGroup(owner);
    for (int i = 0; i < 4; ++i) m_mtGroup->addButton(optMT[i], i);
    m_otGroup = new QButtonGroup(owner);
    for (int i = 0; i < 3; ++i) m_otGroup->addButton(optOT[i], i);
}

void ItemListHalf::startLoad(QWidget* markupIn, QWidget* markupOut, QWidget* listCost, QWidget* averageCost, QWidget* packing)
{
    mstrItemID.clear();
    mblnHasRecords = false;
    markupIn->setEnabled(modInventory::isMasterIPM);
    markupOut->setEnabled(modInventory::isMasterOPM);
    listCost->setEnabled(modInventory::isMasterLC);
    averageCost->setEnabled(modInventory::isMasterAC);
    packing->setEnabled(modInventory::isMasterPacking);
}

db::Connection& ItemListHalf::connection() const
{
    // The window's own connection is borrowed, not owned, and must outlive its use here.
    return m_connection ? *m_connection : modInventory::Connection();
}

const QStringList& ItemListHalf::listCaptions()
{
    static const QStringList captions{QStringLiteral("Code"), QStringLiteral("Acct. Code"), QStringLiteral("Product Name"),
                                      QStringLiteral("Description"), QStringLiteral("Supplier"), QStringLiteral("In-Patient Markup"),
                                      QStringLiteral("Out-Patient Markup"), QStringLiteral("Status"), QStringLiteral("Packing"),
                                      QStringLiteral("List Cost"), QStringLiteral("Classification")};
    return captions;
}

void ItemListHalf::fitListColumns(const int* widths, int count)
{
    ui::FlexGrid* grid = m_list.grid;
    const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
    for (int col = 0; col < count && col < grid->Cols(); ++col) {
        // Both widths are compared in pixels, with 18 added to the caption's text. A caption of 70
        // pixels needs 88, so a column asked for at 60 becomes 88 and one at 120 stays 120.
        const int caption = fm.horizontalAdvance(listCaptions().value(col)) + 18;
        if (widths[col] > 0) grid->setColWidth(col, std::max(ui::FlexGrid::twips(widths[col]), caption));
        else grid->setColWidth(col, std::max(grid->ColWidth(col), caption));
    }
}

void ItemListHalf::UpdateBottonStatus(int Tab)
{
    const bool detail = Tab != 0;
    m_list.grid->setEnabled(!detail && mblnHasRecords);
    cmdOptions[0]->setEnabled(!detail);
    for (int i = 1; i <= 3; ++i) cmdOptions[i]->setEnabled(!detail && mblnHasRecords);
    // The detail tab stays enabled while it is shown, even over an empty list: Qt leaves a current
    // tab that gets disabled, which would throw the user out of a new item.
    m_list.tabs->setTabEnabled(1, detail || mblnHasRecords);
    m_list.detail->setEnabled(detail);
    m_list.sorting->setEnabled(!detail);
    m_list.active->setEnabled(!detail);
}

void ItemListHalf::takeListedItem()
{
    ui::FlexGrid* grid = m_list.grid;
    // Row 0 holds the captions, so an item needs more than one row. On the detail tab the list is
    // disabled and the item already chosen stays.
    if (grid->isEnabled() && grid->Rows() > 1) mstrItemID = grid->TextMatrix(grid->Row(), 0);
}

void ItemListHalf::showNewItem()
{
    mstrItemID.clear();
    m_list.tabs->setTabEnabled(1, true);
    m_list.tabs->setCurrentIndex(1);
}

void ItemListHalf::showListedItem()
{
    takeListedItem();
    m_list.tabs->setTabEnabled(1, true);
    // Setting the index of the tab already shown raises no change signal, so the handler is called
    // directly to load the item again.
    if (m_list.tabs->currentIndex() == 1) tabBuildFile_Click();
    else m_list.tabs->setCurrentIndex(1);
}

void ItemListHalf::listDblClick()
{
    if (m_list.grid->isEnabled()) cmdOptions_Click(1);
}

void ItemListHalf::listKeyDown(int& KeyCode)
{
    if (KeyCode == 13) {
        KeyCode = 0;
        cmdOptions_Click(1);
        return;
    }
    // The key is used up only when the search box took it.
    if (ui::typeIntoSearch(m_list.search, QChar(char16_t(KeyCode)).toUpper().unicode(), true)) KeyCode = 0;
}

void ItemListHalf::upperCaseKey(int& KeyAscii)
{
    // Control codes such as Backspace (8) pass untouched; 'a' (97) becomes 'A' (65).
    if (KeyAscii >= 32) KeyAscii = QChar(char16_t(KeyAscii)).toUpper().unicode();
}

} // namespace masters
