// DELETE, Remove PO, EXIT and Esc of the receiving entry window.
#include "ReceivingFixture.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

// The shared fixture gains two static helpers, one writing lines straight into the detail grid and
// one reading the item codes back in row order. Row 0 of the grid is its header, so lines are
// counted from 1. Each test queues its answer before the click, because click() runs the whole
// command, question included, before it returns.
class DeleteTest : public ReceivingTest {
protected:
    // Lines typed into a new report's grid as UPDATE LIST leaves them.
    static void typedLines(W& w, const QStringList& items)
    {
        // One row more than there are items, for the header: three items give Rows() = 4 with the
        // lines in rows 1 to 3.
        w.grdDetails->setRows(int(items.size()) + 1);
        for (int i = 0; i < items.size(); ++i) {
            w.grdDetails->setTextMatrix(i + 1, W::ColCode, items[i]);
            // The fixed 10 a line is what the totals rest on: three lines make 30, and one removal
            // leaves the 20.00 checked later.
            w.grdDetails->setTextMatrix(i + 1, W::ColTotalCost, QStringLiteral("10"));
        }
        // Called once the cells are filled, so the window's figures come from the finished rows.
        // Called before the loop it would see lines without a cost.
        w.DisplayTotal();
    }
    static QStringList codes(const W& w)
    {
        // Rows are read whatever their state, so a line marked deleted and hidden would still be
        // listed. A grid holding one blank line gives a list of one empty string, not an empty
        // list.
        QStringList out;
        for (int r = 1; r < w.grdDetails->Rows(); ++r) out << w.grdDetails->TextMatrix(r, W::ColCode);
        return out;
    }
};

TEST_F(DeleteTest, ANewReportsLineIsRemoved)
{
    const auto w = confirmedNew(3);
    typedLines(*w, {QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102")});
    w->grdDetails->setRowBackColor(3, QColor(192, 255, 192));
    w->grdDetails->setRow(2);
    // Answering No comes first, to show that the click alone removes nothing and all three lines
    // stay.
    ui.answer(ui::Answer::No);
    w->cmdDelete->click();
    EXPECT_EQ(codes(*w).size(), 3);
    // The refused attempt is wiped from the record, so the count below covers a single confirmed
    // removal.
    half.calls.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure to delete this item?"));
    EXPECT_EQ(codes(*w), (QStringList{QStringLiteral("100"), QStringLiteral("102")}));
    EXPECT_EQ(w->grdDetails->gridModel()->rowBackColor(1), QColor(192, 255, 192));   // the colour moved with its line
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("102"));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("20.00"));
    // One removal: the line is shown by the grid's focus and once after, not once a cell.
    EXPECT_LE(half.count(QStringLiteral("ComputeNetAmount")), 2);
    // The only line left goes as well: the grid keeps one empty line.
    w->grdDetails->setRow(1);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(codes(*w), QStringList{QString()});
    // The blank row still counts in Rows(), so the row count alone can't tell whether the report
    // has lines.
    EXPECT_FALSE(w->TheresEntry());
    // An empty line asks nothing.
    ui.clear();
    w->cmdDelete->click();
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(DeleteTest, ASavedReportsLineIsMarkedAndHidden)
{
    // A line is given as item, quantity and cost: three times 1 x 10 makes 30, and the marked line
    // must drop out of the total to leave 20.00.
    report(1, {}, {{"100", 1, 10}, {"101", 1, 10}, {"102", 1, 10}});
    const auto w = open(1);
    w->grdDetails->setRow(2);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    // The row is kept, unlike in a new report: the header and three lines still make 4, and the
    // row numbers after it don't shift.
    EXPECT_EQ(w->grdDetails->Rows(), 4);
    EXPECT_EQ(w->grdDetails->TextMatrix(2, W::ColDeleted), QStringLiteral("X"));
    // The view counts lines without the header, so grid row 2 is view row 1.
    EXPECT_TRUE(w->grdDetails->isRowHidden(1));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("20.00"));
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("102"));   // the next line standing, not the one marked
    // The last line marked: the boxes show the one before.
    w->grdDetails->setRow(3);
    // Row 2 is already marked, so the search backwards from row 3 has to pass over it and stop at
    // row 1, item 100.
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("100"));
}

TEST_F(DeleteTest, ACorrectionsLineIsRemovedEvenWhenSaved)
{
    // With CorrectionEntry set the row is taken out, not marked, although the line was loaded from
    // a stored report. That is why the codes shrink to 101 here.
    report(1, {{"CorrectionEntry", 1}}, {{"100", 1, 10}, {"101", 1, 10}});
    const auto w = open(1);
    w->grdDetails->setRow(1);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(codes(*w), QStringList{QStringLiteral("101")});
}

TEST_F(DeleteTest, RemovingPurchaseOrdersOfAMultiplePOReport)
{
    // The setting is written both to the table and to the global, so the two agree before the
    // window opens.
    exec(QStringLiteral("UPDATE tbHospitalInfo SET IsAllowMultiPO = 1"));
    IsAllowMultiPO = true;
    for (int i : {1, 2})
        insertRow(QStringLiteral("tbInvPOHeader"),
                  {{"RecordNumber", i}, {"PONumber", QStringLiteral("PO-%1").arg(i)}, {"LocationID", "1"}, {"SupplierID", "S1"}});
    // No line of the report refers to PO-3, so it must not appear in the order list: the header,
    // PO-1 and PO-2 make the 3 rows asserted below.
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 3}, {"PONumber", "PO-3"}, {"LocationID", "1"}, {"SupplierID", "S1"}});
    report(1, {{"MultiPORecNum", 4}, {"PONumber", "MULTIPLE 4"}, {"PU_ID", 1}},
           {{"100", 1, 10, {{"PONumber", "PO-1"}}}, {"101", 1, 10, {{"PONumber", "PO-1"}}}, {"102", 1, 10, {{"PONumber", "PO-2"}}}});
    const auto w = open(1);
    ASSERT_EQ(w->grdPO->Rows(), 3);
    // The last live line of PO-2 takes its order off the list; PO-1 keeps its other line.
    w->grdDetails->setRow(3);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(w->grdPO->TextMatrix(1, 0), QStringLiteral("PO-1"));
    EXPECT_EQ(w->grdPO->TextMatrix(2, 0), QString());
    w->grdDetails->setRow(1);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(w->grdPO->TextMatrix(1, 0), QStringLiteral("PO-1"));

    // Remove PO with no order chosen marks nothing.
    w->grdPO->setRow(2);
    ui.clear();
    // Enabled by hand, since click() on a disabled button does nothing and the test would pass
    // without running the command.
    w->cmdDeletePO->setEnabled(true);
    w->cmdDeletePO->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_NE(w->grdDetails->TextMatrix(2, W::ColDeleted), QStringLiteral("X"));
    // Remove PO-1: its lines are marked and hidden, the order leaves the list.
    w->grdPO->setRow(1);
    ui.answer(ui::Answer::Yes);
    w->cmdDeletePO->click();
    // Row 1 and row 3 were marked earlier, so with row 2 no live line is left and the total falls
    // to 0.00.
    EXPECT_EQ(w->grdDetails->TextMatrix(2, W::ColDeleted), QStringLiteral("X"));
    EXPECT_TRUE(w->grdDetails->isRowHidden(1));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("0.00"));
    EXPECT_NE(w->grdPO->TextMatrix(1, 0), QStringLiteral("PO-1"));
}

TEST_F(DeleteTest, ExitAndEscAskBeforeTypedLinesAreDropped)
{
    // Answer::OK in a row means that no question is expected, so none is queued. It belongs to the
    // window without lines, which closes at once.
    struct Case {
        bool lines;
        bool escape;
        ui::Answer answer;
        bool closes;
    } cases[] = {{true, false, ui::Answer::No, false}, {true, false, ui::Answer::Yes, true}, {true, true, ui::Answer::No, false},
                 {true, true, ui::Answer::Yes, true}, {false, true, ui::Answer::OK, true}};
    for (const Case& c : cases) {
        const auto w = confirmedNew(3);
        if (c.lines) typedLines(*w, {QStringLiteral("100")});
        if (c.answer != ui::Answer::OK) ui.answer(c.answer);
        ui.clear();
        if (c.escape) {
            // Esc is sent from a header box because the detail grid ignores that key.
            w->txtRemarks->setFocus();
            QTest::keyClick(w->txtRemarks, Qt::Key_Escape);
        } else {
            w->cmdExit->click();
        }
        QApplication::processEvents();
        const std::string label = std::string(c.escape ? "Esc " : "EXIT ") + (c.lines ? "lines " : "") + std::to_string(int(c.answer));
        EXPECT_EQ(w->isUnloaded(), c.closes) << label;
        if (c.answer != ui::Answer::OK) { EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to exit without saving?")) << label; }
        // Holds for the closed windows too: answering Yes drops the lines and must not pass for a
        // save.
        EXPECT_FALSE(w->IsSaved);
    }
}

// A saved report opened from the register and closed as it was opened asks nothing; changed since
// (a header box, a line marked deleted), Esc and the close box ask EXIT's question.
TEST_F(DeleteTest, ASavedReportClosedUntouchedAsksNothing)
{
    enum Change { Nothing, LinesLookedAt, Remarks, LineDeleted };
    const struct {
        const char* what;
        Change change;
        bool escape;   // else the close box
        bool asks;
    } cases[] = {
        {"untouched, Esc", Nothing, true, false},
        {"untouched, close box", Nothing, false, false},
        {"lines looked at, close box", LinesLookedAt, false, false},
        {"remarks typed, Esc", Remarks, true, true},
        {"line deleted, close box", LineDeleted, false, true},
    };
    // Each case stores and opens a report under its own number, so a line marked deleted or a
    // changed box can't carry over into the next case.
    qint64 record = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        report(++record, {{"Remarks", "AS STORED"}}, {{"100", 1, 10}, {"101", 1, 10}});
        const auto w = open(record);
        w->show();
        // Qt gives keyboard focus to widgets of the active window, and the grid and Esc cases
        // depend on it.
        QApplication::setActiveWindow(w.get());
        switch (c.change) {
        case Nothing: break;
        case LinesLookedAt:
            w->grdDetails->setFocus();
            // Enter loads the second line into the entry boxes. Filling them this way changes
            // their text but must not count as a change to the report.
            w->grdDetails->setRow(2);
            QTest::keyClick(w->grdDetails, Qt::Key_Return);
            ASSERT_EQ(w->txtProdCode->text(), QStringLiteral("101"));
            break;
        case Remarks: w->txtRemarks->setText(QStringLiteral("CHANGED")); break;
        case LineDeleted:
            w->grdDetails->setRow(2);
            ui.answer(ui::Answer::Yes);
            w->cmdDelete->click();
            break;
        }
        // Cleared after the change, because deleting a line asks a question of its own. The list
        // compared below must hold the exit question alone, asked once.
        ui.clear();
        if (c.asks) ui.answer(ui::Answer::No);
        if (c.escape) {
            w->txtRemarks->setFocus();
            QTest::keyClick(w->txtRemarks, Qt::Key_Escape);
        } else {
            w->close();
        }
        QApplication::processEvents();
        if (c.asks) {
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Are you sure you want to exit without saving?")});
            EXPECT_FALSE(w->isUnloaded());
        } else {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
            EXPECT_TRUE(w->isUnloaded());
        }
    }
}

TEST_F(DeleteTest, TheLineHalfsCommandsGoThroughTheInterface)
{
    const auto w = confirmedNew(1);
    w->cmdOK->setEnabled(true);
    w->cmdOK->click();
    w->cmdSave->click();
    w->cmdSearchPO->setEnabled(true);
    w->cmdSearchPO->click();
    w->cmdPO->click();
    w->cmdSearch->click();
    // The filter leaves out the other recorded calls, such as the amounts, and compares the
    // commands in the order they were clicked.
    EXPECT_EQ(half.calls.filter(QStringLiteral("_Click")),
              (QStringList{QStringLiteral("cmdOK_Click"), QStringLiteral("cmdSave_Click"), QStringLiteral("cmdSearchPO_Click"),
                           QStringLiteral("cmdPO_Click"), QStringLiteral("cmdSearch_Click")}));
    // Without the line half the commands say so and change nothing.
    receiving::installLineHalf(nullptr);
    ui.clear();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, receiving::kLineHalfNotAvailable);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(DeleteTest, TheLocationIsLockedOnceLinesStand)
{
    // The window is checked before and after one line is put in, so the lock is seen to come from
    // the line and not from confirming the header.
    const auto w = confirmedNew(3);
    EXPECT_TRUE(w->cboLocation->isEnabled());
    typedLines(*w, {QStringLiteral("100")});
    EXPECT_FALSE(w->cboLocation->isEnabled());
}

} // namespace
