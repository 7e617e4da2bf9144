// "Stock Transfer Entry"'s header notes as a clerk uses them: the remarks of site ZIRNO (typed,
// pasted, kept over a re-save), and the posting date, which a saved transfer keeps unless the
// clerk changes it where the hospital lets him, never later than the server's time.
#include "TransferFixture.h"
#include "stock/transfers/frmTransferInOut.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace transfertest;

namespace {

class TransferRemarksAndPostingDateTest : public TransferTest {
protected:
    std::unique_ptr<frmTransferInOut> open(qint64 record = 0) { return showLoaded<frmTransferInOut>(double(record)); }
    static void addLine(frmTransferInOut& w, const QString& code, const QString& quantity)
    {
        type(w.txtProdCode, code);
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
        QCoreApplication::processEvents();
        type(w.txtWithdraw, quantity);
        w.cmdOK->click();
    }
    // Opens a saved transfer, changes its one line's quantity and saves, as an edit does.
    void editAndSave(frmTransferInOut& w, const QString& quantity)
    {
        w.grdDetails->setRow(1);
        w.grdDetails_DblClick();
        type(w.txtWithdraw, quantity);
        w.cmdOK->click();
        w.cmdSave->click();
        ASSERT_TRUE(w.property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    }
    QDateTime postingDate(qint64 record)
    {
        return db().value(QStringLiteral("SELECT PostingDate FROM tbInvWithdrawHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}})
            .toDateTime();
    }
    // Steps the picker's day by the arrow keys, as a clerk does.
    static void stepDay(QDateTimeEdit* picker, Qt::Key key)
    {
        picker->setFocus();
        picker->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(picker, key);
        QCoreApplication::processEvents();
    }
};

TEST_F(TransferRemarksAndPostingDateTest, RemarksAreShownAtZirnoOnlyAndKeptWithTheTransfer)
{
    {
        const auto w = open();
        EXPECT_FALSE(w->frameRemarks->isVisible());
    }
    modInventory::gstrClientName = QStringLiteral("ZIRNO");
    const auto w = open();
    ASSERT_TRUE(w->frameRemarks->isVisible());
    EXPECT_EQ(w->frameRemarks->title(), QStringLiteral("Remarks"));
    EXPECT_EQ(w->txtRemarks->toPlainText(), QString());
    w->cboTargetLocation->setCurrentIndex(w->cboTargetLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
    addLine(*w, QStringLiteral("1001"), QStringLiteral("2"));
    // Typed: upper case, the apostrophe dropped, Enter a new line of the remarks.
    w->txtRemarks->setFocus();
    QTest::keyClicks(w->txtRemarks, QStringLiteral("for ward's"));
    QTest::keyClick(w->txtRemarks, Qt::Key_Return);
    QTest::keyClicks(w->txtRemarks, QStringLiteral("stock"));
    EXPECT_EQ(w->txtRemarks->toPlainText(), QStringLiteral("FOR WARDS\nSTOCK"));
    type(w->txtDocNum, QStringLiteral("R-1"));
    w->cmdSave->click();
    ASSERT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(header(1, QStringLiteral("Remarks")), QStringLiteral("FOR WARDS\nSTOCK"));

    // Opened again the remarks are back; a pasted text keeps its apostrophe and stops at the
    // column's length.
    const auto again = open(1);
    EXPECT_EQ(again->txtRemarks->toPlainText(), QStringLiteral("FOR WARDS\nSTOCK"));
    again->txtRemarks->setFocus();
    again->txtRemarks->selectAll();
    again->txtRemarks->insertPlainText(QStringLiteral("O'Neil ") + QString(600, QLatin1Char('x')));
    EXPECT_EQ(again->txtRemarks->toPlainText().size(), 500);
    editAndSave(*again, QStringLiteral("3"));
    EXPECT_EQ(header(1, QStringLiteral("Remarks")), QStringLiteral("O'Neil ") + QString(493, QLatin1Char('x')));
}

TEST_F(TransferRemarksAndPostingDateTest, RemarksOfAnotherSiteStayOverAReSave)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 4)});
    d.Remarks = QStringLiteral("ENTERED AT THE MAIN STORE");
    const qint64 record = save(d);
    const auto w = open(record);
    EXPECT_FALSE(w->frameRemarks->isVisible());
    editAndSave(*w, QStringLiteral("5"));
    EXPECT_EQ(header(record, QStringLiteral("Remarks")), QStringLiteral("ENTERED AT THE MAIN STORE"));
}

TEST_F(TransferRemarksAndPostingDateTest, ASavedTransferKeepsItsPostingDateUnlessChanged)
{
    const QDateTime set(QDate(2025, 3, 5), QTime(9, 30));
    struct Case {
        const char* name;
        bool updatable;        // the hospital shows the posting date
        QDateTime saved;       // the transfer's posting date before the edit
        Qt::Key key;           // pressed in the picker's day; Qt::Key_unknown: left alone
        QDateTime expected;
    };
    const QList<Case> cases{
        {"hidden, a date kept", false, set, Qt::Key_unknown, set},
        {"hidden, none kept", false, {}, Qt::Key_unknown, {}},
        {"shown, left alone", true, set, Qt::Key_unknown, set},
        {"shown, a day earlier", true, set, Qt::Key_Down, set.addDays(-1)},
        // None shows the server's time, the latest the picker takes: the day cannot go later.
        {"shown, none, not past now", true, {}, Qt::Key_Up, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modInventory::IsUpdateWDPostingDate = c.updatable;
        TransferDocument d = document({line(QStringLiteral("1001"), 4)});
        d.PostingDate = c.saved;
        const qint64 record = save(d);
        const auto w = open(record);
        EXPECT_EQ(w->txtPostingDate->isVisible(), c.updatable);
        EXPECT_EQ(w->lblPostingDate->isVisible(), c.updatable);
        EXPECT_FALSE(w->chkPostingDate->isVisible());
        EXPECT_TRUE(w->chkPostingDate->isChecked());
        EXPECT_TRUE(w->txtPostingDate->isEnabled());
        if (c.saved.isValid()) EXPECT_EQ(w->txtPostingDate->dateTime(), c.saved);
        else EXPECT_LE(w->txtPostingDate->dateTime().secsTo(QDateTime::currentDateTime()), 60);
        if (c.key != Qt::Key_unknown) stepDay(w->txtPostingDate, c.key);
        editAndSave(*w, QStringLiteral("5"));
        EXPECT_EQ(postingDate(record), c.expected);
    }
}

TEST_F(TransferRemarksAndPostingDateTest, ANewTransferHasNoPostingDateToChange)
{
    modInventory::IsUpdateWDPostingDate = true;
    const auto w = open();
    EXPECT_TRUE(w->txtPostingDate->isVisible());
    EXPECT_FALSE(w->txtPostingDate->isEnabled());
    EXPECT_FALSE(w->chkPostingDate->isChecked());
    // The picker takes nothing later than the server's time at the opening.
    EXPECT_EQ(w->txtPostingDate->maximumDateTime(), modInventory::gdteServerDate);
    w->cboTargetLocation->setCurrentIndex(w->cboTargetLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
    addLine(*w, QStringLiteral("1001"), QStringLiteral("2"));
    type(w->txtDocNum, QStringLiteral("N-1"));
    w->cmdSave->click();
    ASSERT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(postingDate(1).isValid());
}

} // namespace
