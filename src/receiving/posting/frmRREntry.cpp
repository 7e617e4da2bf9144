/*
 * Lays out an entry form and writes the seven column captions of its line grid on loading.
 */
#include "receiving/posting/frmRREntry.h"

INV_REGISTER_WINDOW(frmRREntry)

frmRREntry::frmRREntry(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
    useEntryKeys();
}

void frmRREntry::Form_Load()
{
    static const char* const captions[] = {"Code", "Description", "Quantity", "Unit Cost", "Discount", "Net Cost", "Amount"};
    GridEntry1->setCols(7);
    GridEntry1->setRows(2);
    // Row 0 holds the captions, which leaves one line below.
    GridEntry1->setFixedRows(1);
    for (int col = 0; col < 7; ++col) GridEntry1->setCellText(0, col, QLatin1String(captions[col]));
}
