/*
 * Drives a search-and-pick dialog whose derived window supplies the search itself. The search text
 * goes to SearchData(), showFound() turns the resulting rows into the state of the grid and the
 * Select button, and choose(1) writes the chosen code to modInventory::gvarLookupResult before
 * accepting. startLoad() empties that global, so closing without a choice leaves no code from an
 * earlier lookup. setUpLookup() must run first, because it stores the controls.
 */
#include "mainwindow/LookupHalf.h"

#include "mainwindow/SearchIcon.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/KeyPress.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

namespace mainwindow {

void LookupHalf::setUpLookup(QDialog* dialog, QLineEdit* search, QAbstractButton* searchButton, ui::FlexGrid* grid,
                             QPushButton* const (&options)[2])
{
    m_dialog = dialog;
    m_search = search;
    m_grid = grid;
    cmdOptions[0] = options[0];
    cmdOptions[1] = options[1];
    searchButton->setIcon(searchIcon(dialog));
    grid->setSelectionByRow(true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Nothing to choose until a search has found rows.
    grid->setEnabled(false);
    cmdOptions[1]->setEnabled(false);
}

void LookupHalf::startLoad()
{
    modInventory::gvarLookupResult = QString();
    m_exactMatch = false;
}

void LookupHalf::searchAsLoaded()
{
    m_search->setText(m_searchString);
    ui::line(102);
    SearchData(m_searchString);
}

bool LookupHalf::showFound(const db::Rows& rows)
{
    const bool found = !rows.isEmpty();
    m_grid->setEnabled(found);
    cmdOptions[1]->setEnabled(found);
    if (rows.size() == 1) {
        m_exactMatch = true;
        m_searchString = rows.first().text(QStringLiteral("Code"));
    }
    return found;
}

void LookupHalf::searchTyped()
{
    if (SearchData(m_search->text())) m_grid->setFocus();
    else m_search->setFocus();
}

void LookupHalf::choose(int Index)
{
    if (Index == 1) {
        // Tested again here because Enter in the list also leads to this point, without a click on
        // the button.
        if (!cmdOptions[1]->isEnabled() || m_grid->Rows() <= 1 || !rowChosen()) return;
        modInventory::gvarLookupResult = chosenCode(m_grid->Row());
        m_dialog->accept();
    } else {
        m_dialog->reject();
    }
}

bool LookupHalf::rowChosen() const
{
    return m_grid->selectionModel()->hasSelection();
}

void LookupHalf::listKeyDown(int& KeyCode)
{
    // In a list with no row chosen the first arrow key chooses the row it stands on.
    if ((KeyCode == 38 || KeyCode == 40) && !rowChosen() && m_grid->Rows() > 1) {
        // Zeroing the code marks the key as used up, here and in the branches below.
        KeyCode = 0;
        m_grid->setRow(m_grid->Row());
        return;
    }
    if (KeyCode == 13) {
        KeyCode = 0;
        // Goes through the virtual handler, so that Enter and a click on Select take the same path
        // in the derived window.
        cmdOptions_Click(1);
    } else if (KeyCode == 8) {
        KeyCode = 0;
        const QString text = m_search->text().trimmed();
        // The text is trimmed before its last character is dropped: "AB " becomes "AB" and then
        // "A".
        if (!text.isEmpty()) m_search->setText(text.left(text.size() - 1));
    } else if (ui::typeIntoSearch(m_search, KeyCode, false)) {
        KeyCode = 0;
    }
}

void LookupHalf::searchKeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        cmdSearch_Click();
    } else if (KeyAscii >= 'a' && KeyAscii <= 'z') {
        KeyAscii = QChar(KeyAscii).toUpper().unicode();
    }
}

} // namespace mainwindow
