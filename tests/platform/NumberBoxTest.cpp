// Number boxes as a clerk fills them by pasting or dropping a text: a text box with its label and
// a number cell of a line grid each take a text that reads as a number of their range, with the
// grouping commas taken out, and refuse anything else whole, keeping what they held.
#include "ui/GridEntry.h"
#include "ui/KeyPress.h"
#include "ui/ScriptedUi.h"
#include "ui/Ui.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with a quantity box (named by its label), an amount box (named by its property) and a
// line grid with a whole quantity and an amount column.
class frmNumbers : public QDialog {
public:
    frmNumbers()
    {
        setObjectName(QStringLiteral("frmNumbers"));
        auto* form = new QFormLayout(this);
        txtQty = new QLineEdit(this);
        auto* label = new QLabel(QStringLiteral("&Quantity :"), this);
        label->setBuddy(txtQty);
        form->addRow(label, txtQty);
        txtCost = new QLineEdit(this);
        txtCost->setProperty(ui::kCaption, QStringLiteral("Unit Cost"));
        form->addRow(QStringLiteral("Cost"), txtCost);
        geList = new ui::GridEntry(this);
        form->addRow(geList);
        geList->setColCount(3);
        geList->setRowCount(2);
        geList->setFormatText(QStringLiteral("<Item Code |>Qty. |>Price "));
        geList->SetColEntryKind(1, 3);
        geList->SetColEntryKind(2, 2);
        txtUnits = new QLineEdit(this);
        txtUnits->setProperty(ui::kCaption, QStringLiteral("Units"));
        form->addRow(QStringLiteral("Units"), txtUnits);
        ui::setNumberBox(txtQty, ui::NumberRange::quantity());
        ui::setNumberBox(txtUnits, ui::NumberRange::quantity(true));
        ui::setNumberBox(txtCost, ui::NumberRange::money());
        resize(500, 300);
    }
    QLineEdit* txtQty;
    QLineEdit* txtUnits;   // a quantity with decimals
    QLineEdit* txtCost;
    ui::GridEntry* geList;
};

class NumberBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ui::install(&ui); }
    void TearDown() override { ui::install(nullptr); }
    void showActive(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The clerk selects what the box holds and pastes the clipboard's text over it.
    static void pasteOver(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    ui::ScriptedUi ui;
};

const QString kQtyRefusal = QStringLiteral("%1 must be a number from 0 to 999,999,999.");
const QString kMoneyRefusal = QStringLiteral("%1 must be a number from 0 to 549,755,813,887.9999.");

struct Case {
    const char* pasted;
    const char* quantity;   // what a whole quantity box holds afterwards; nullptr: refused
    const char* amount;     // the same for an amount box
};
// Each box holds "7" before the paste.
const Case kCases[] = {
    {"-5", nullptr, nullptr},
    {"1e300", nullptr, nullptr},
    {"1e2", nullptr, nullptr},
    {"12abc", nullptr, nullptr},
    {"1,250.50", nullptr, "1250.50"},
    {"1,25", nullptr, nullptr},
    {"", "", ""},
    {"250", "250", "250"},
    {" 1,250\n", "1250", "1250"},
    {"+3", "3", "3"},
    {".5", nullptr, "0.5"},
    {"999,999,999", "999999999", "999999999"},
    {"1000000000", nullptr, "1000000000"},
    // Money up to what SQLite's double keeps to the ten-thousandth, four decimals at most.
    {"549,755,813,887.9999", nullptr, "549755813887.9999"},
    {"549755813888", nullptr, nullptr},
    {"922337203685477.5807", nullptr, nullptr},
    {"12.34567", nullptr, nullptr},
    {"12.34560", nullptr, "12.34560"},
};

TEST_F(NumberBoxTest, APastedTextIsTakenOnlyWhenItIsANumberOfTheBoxsRange)
{
    frmNumbers w;
    showActive(w);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pasted);
        for (QLineEdit* box : {w.txtQty, w.txtCost}) {
            const char* expected = box == w.txtQty ? c.quantity : c.amount;
            box->setText(QStringLiteral("7"));
            const int boxes = ui.messages().size();
            pasteOver(box, QLatin1String(c.pasted));
            EXPECT_EQ(box->text(), expected ? QLatin1String(expected) : QLatin1String("7")) << box->objectName().toStdString();
            if (expected) {
                EXPECT_EQ(ui.messages().size(), boxes);
            } else {
                ASSERT_EQ(ui.messages().size(), boxes + 1);
                EXPECT_EQ(ui.last().text, box == w.txtQty ? kQtyRefusal.arg(QStringLiteral("Quantity")) : kMoneyRefusal.arg(QStringLiteral("Unit Cost")));
            }
        }
    }
}

TEST_F(NumberBoxTest, APastedTextIsCheckedAsTheWholeTextOfTheCell)
{
    frmNumbers w;
    showActive(w);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pasted);
        for (int col : {1, 2}) {
            const char* expected = col == 1 ? c.quantity : c.amount;
            w.geList->setCellText(1, col, QStringLiteral("7"));
            w.geList->setCurrentRow(1);
            w.geList->setCurrentCol(col);
            w.geList->SetFocus();
            ASSERT_TRUE(w.geList->editor()->hasFocus());
            const int boxes = ui.messages().size();
            pasteOver(w.geList->editor(), QLatin1String(c.pasted));
            EXPECT_EQ(w.geList->CellText(1, col), expected ? QLatin1String(expected) : QLatin1String("7")) << "column " << col;
            if (!expected) {
                ASSERT_EQ(ui.messages().size(), boxes + 1);
                EXPECT_EQ(ui.last().text, col == 1 ? kQtyRefusal.arg(QStringLiteral("Qty")) : kMoneyRefusal.arg(QStringLiteral("Price")));
            }
        }
    }
    // Typed keys still pass one by one, and the code column is no number box.
    w.geList->setCurrentCol(0);
    pasteOver(w.geList->editor(), QStringLiteral("-5 abc"));
    EXPECT_EQ(w.geList->CellText(1, 0), QStringLiteral("-5 abc"));
}

// Typed key by key into an empty box: a key that would take the number beyond what the columns
// keep is refused with the range, and the typing goes on from what the box held.
TEST_F(NumberBoxTest, ATypedKeyThatLeavesTheRangeOrItsDecimalsIsRefused)
{
    frmNumbers w;
    showActive(w);
    const QString units = QStringLiteral("Units must be a number from 0 to 999,999,999.");
    const struct {
        const char* typed;
        QLineEdit* frmNumbers::*box;
        const char* held;
        bool refused;
    } cases[] = {
        {"1E30", &frmNumbers::txtUnits, "130", true},
        {"1000000000000000", &frmNumbers::txtUnits, "100000000", true},
        {"1.1234567", &frmNumbers::txtUnits, "1.123456", true},
        {"999999999", &frmNumbers::txtUnits, "999999999", false},
        {"999999998.999999", &frmNumbers::txtUnits, "999999998.999999", false},
        {"999999999.000001", &frmNumbers::txtUnits, "999999999.00000", true},
        {"12.5", &frmNumbers::txtQty, "12.", true},
        {"549755813887.9999", &frmNumbers::txtCost, "549755813887.9999", false},
        {"549755813888", &frmNumbers::txtCost, "54975581388", true},
        {"1.12345", &frmNumbers::txtCost, "1.1234", true},
        {"1e15", &frmNumbers::txtCost, "115", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* box = w.*c.box;
        box->clear();
        box->setFocus();
        const int before = int(ui.messages().size());
        QTest::keyClicks(box, QLatin1String(c.typed));
        EXPECT_EQ(box->text(), QLatin1String(c.held));
        EXPECT_EQ(int(ui.messages().size()) > before, c.refused);
        if (c.refused) {
            EXPECT_EQ(ui.last().text, box == w.txtUnits ? units
                                      : box == w.txtQty ? kQtyRefusal.arg(QStringLiteral("Quantity"))
                                                        : kMoneyRefusal.arg(QStringLiteral("Unit Cost")));
        }
    }

    // A number cell of a line grid alike.
    w.geList->setCellText(1, 1, QString());
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(1);
    w.geList->SetFocus();
    ASSERT_TRUE(w.geList->editor()->hasFocus());
    QTest::keyClicks(w.geList->editor(), QStringLiteral("10000000000"));
    EXPECT_EQ(w.geList->CellText(1, 1), QStringLiteral("100000000"));
    EXPECT_EQ(ui.last().text, kQtyRefusal.arg(QStringLiteral("Qty")));
}

TEST_F(NumberBoxTest, TheMenusPasteAndADropAreCheckedAsThePasteKeysAre)
{
    frmNumbers w;
    showActive(w);
    w.txtQty->setText(QStringLiteral("12"));
    w.txtQty->setFocus();
    w.txtQty->setCursorPosition(2);
    // A drop at the end of the text: "12" and "-5" make "12-5".
    QMimeData dropped;
    dropped.setText(QStringLiteral("-5"));
    const QPoint end = w.txtQty->rect().center() + QPoint(w.txtQty->width() / 2 - 4, 0);
    auto dropAtEnd = [&] {
        // Over the box first: the drop goes where the drag entered.
        QDragEnterEvent over(end, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.txtQty, &over);
        QDropEvent drop(end, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.txtQty, &drop);
    };
    dropAtEnd();
    EXPECT_EQ(w.txtQty->text(), QStringLiteral("12"));
    EXPECT_EQ(ui.last().text, kQtyRefusal.arg(QStringLiteral("Quantity")));
    dropped.setText(QStringLiteral("5"));
    dropAtEnd();
    EXPECT_EQ(w.txtQty->text(), QStringLiteral("125"));

    // The context menu's Paste.
    QApplication::clipboard()->setText(QStringLiteral("1e300"));
    w.txtQty->selectAll();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, w.txtQty->rect().center(), w.txtQty->mapToGlobal(w.txtQty->rect().center()));
    QApplication::sendEvent(w.txtQty, &menuEvent);
    QMenu* menu = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) menu = m;
    ASSERT_TRUE(menu);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
    ASSERT_TRUE(paste);
    paste->trigger();
    menu->close();
    EXPECT_EQ(w.txtQty->text(), QStringLiteral("125"));
    EXPECT_EQ(ui.last().text, kQtyRefusal.arg(QStringLiteral("Quantity")));
}

} // namespace
