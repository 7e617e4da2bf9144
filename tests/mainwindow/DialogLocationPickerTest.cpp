// The report location pickers as a report command uses them: ShowDialog, a choice in the list,
// OK or Cancel, and what the command gets back.
#include "mainwindow/frmSelectLocation.h"
#include "mainwindow/frmSelectReportRangeLocation.h"
#include "support/Fixture.h"
#include "ui/DataCombo.h"

#include "DialogSupport.h"

#include <QDateEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QPushButton>

namespace {

// Gives each test four locations whose ids follow neither the insertion order nor the alphabet. An
// id returned for the wrong row, or a list in the wrong order, therefore shows up in the
// comparisons.
class LocationPickerTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "19"}, {"Location", "PHARMACY"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "2"}, {"Location", "CENTRAL SUPPLY"}, {"Status", "A"}});
        // The one inactive location. ANNEX STORE would head the list by name if the picker did not
        // leave it out.
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "7"}, {"Location", "ANNEX STORE"}, {"Status", "I"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "30"}, {"Location", "ICU"}, {"Status", "A"}});
    }
    // Returns the entries in the order the box shows them, so a comparison checks the sorting as
    // well as the content.
    static QStringList listed(const ui::DataCombo* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
};

TEST_F(LocationPickerTest, OkGivesTheChosenActiveLocation)
{
    frmSelectLocation picker;
    QStringList shown;
    // The handler plays the user while ShowDialog runs. It captures by reference, so the variables
    // it fills have to outlive that call.
    ui.onModal(QStringLiteral("frmSelectLocation"), [&](QDialog* d) {
        auto* w = static_cast<frmSelectLocation*>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Item Monitoring Per Item"));
        shown = listed(w->cmbLocation);
        w->cmbLocation->setText(QStringLiteral("ICU"));
        w->cmdOK->click();
        return w->result();
    });
    // Starts with a value that is no id, so the comparison with "30" proves that ShowDialog wrote
    // to it.
    QString location = QStringLiteral("unchanged");
    EXPECT_TRUE(picker.ShowDialog(QStringLiteral("Item Monitoring Per Item"), location));
    EXPECT_EQ(location, QStringLiteral("30"));
    // Sorted by name, without the inactive ANNEX STORE. In this order the ids are 2, 30 and 19.
    EXPECT_EQ(shown, (QStringList{"CENTRAL SUPPLY", "ICU", "PHARMACY"}));
}

// When ShowDialog returns false, the caller's variable must stay as it was, whatever had been
// picked in the list before.
TEST_F(LocationPickerTest, CancelTheCloseBoxAndNoChoiceGiveNothing)
{
    struct Case {
        const char* how;
        std::function<void(frmSelectLocation*)> act;
        QStringList messages;
    };
    const QList<Case> cases = {
        {"Cancel after a choice", [](frmSelectLocation* w) { w->cmbLocation->setText(QStringLiteral("ICU")); w->cmdCancel->click(); }, {}},
        {"the close box after a choice", [](frmSelectLocation* w) { w->cmbLocation->setText(QStringLiteral("ICU")); w->close(); }, {}},
        {"OK without a location, then Cancel",
         [](frmSelectLocation* w) {
             // OK without a choice gives a message and leaves the dialog open. Text that matches
             // no entry counts as no choice too, so the same message is expected a second time.
             w->cmdOK->click();
             EXPECT_TRUE(w->isVisible());
             w->cmbLocation->setText(QStringLiteral("NO SUCH WARD"));   // typed, matching no entry
             w->cmdOK->click();
             EXPECT_TRUE(w->isVisible());
             w->cmdCancel->click();
         },
         {"Please select a location.", "Please select a location."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ui.clear();
        frmSelectLocation picker;
        ui.onModal(QStringLiteral("frmSelectLocation"), [&](QDialog* d) {
            c.act(static_cast<frmSelectLocation*>(d));
            return QDialog::Rejected;
        });
        // PHARMACY's id goes in while two of the cases pick ICU, whose id is 30, so a choice that
        // slipped through a cancelled dialog would change it.
        QString location = QStringLiteral("19");
        EXPECT_FALSE(picker.ShowDialog(QStringLiteral("Item Monitoring Per Item"), location));
        EXPECT_EQ(location, QStringLiteral("19"));
        EXPECT_EQ(ui.texts(), c.messages);
    }
}

TEST_F(LocationPickerTest, TheNextShowingOffersTheLastChoice)
{
    // One picker object serves both showings, since the remembered choice is expected to live with
    // it.
    frmSelectLocation picker;
    QString offered;
    int showing = 0;
    ui.onModal(QStringLiteral("frmSelectLocation"), [&](QDialog* d) {
        auto* w = static_cast<frmSelectLocation*>(d);
        // A choice is made in the first showing only. In the second, offered receives what the
        // dialog kept by itself, overwriting the value of the first.
        if (showing++ == 0) w->cmbLocation->setText(QStringLiteral("PHARMACY"));
        offered = w->cmbLocation->Text();
        w->cmdOK->click();
        return w->result();
    });
    QString location;
    ASSERT_TRUE(picker.ShowDialog(QStringLiteral("A"), location));
    // Emptied, so that the 19 checked below has to come from the second showing.
    location.clear();
    ASSERT_TRUE(picker.ShowDialog(QStringLiteral("A"), location));
    EXPECT_EQ(offered, QStringLiteral("PHARMACY"));
    EXPECT_EQ(location, QStringLiteral("19"));
}

TEST_F(LocationPickerTest, TheRangePickerGivesTheDatesShownAndTakesAStartAfterTheEnd)
{
    frmSelectReportRangeLocation picker;
    // Read once, so every date of the test is reckoned from the same day even if midnight passes
    // while it runs.
    const QDate today = QDate::currentDate();
    QDate presetStart, presetEnd;
    ui.onModal(QStringLiteral("frmSelectReportRangeLocation"), [&](QDialog* d) {
        auto* w = static_cast<frmSelectReportRangeLocation*>(d);
        presetStart = w->dtpStart->date();
        presetEnd = w->dtpEnd->date();
        w->cmbLocation->setText(QStringLiteral("CENTRAL SUPPLY"));
        // addMonths falls back to the last day of a shorter month, as from March 31 to the end of
        // February. The check below uses the same expression and so agrees on every day of the
        // year.
        w->dtpStart->setDate(today.addMonths(-1));
        w->cmdOK->click();
        return w->result();
    });
    QString location;
    // The dates work both ways: the boxes open with what the caller passes, and on OK the caller
    // gets what they show.
    QDate start = today, end = today;
    EXPECT_TRUE(picker.ShowDialog(QStringLiteral("Inventory List Per Location"), location, start, end));
    EXPECT_EQ(presetStart, today);
    EXPECT_EQ(presetEnd, today);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(location, QStringLiteral("2"));
    EXPECT_EQ(start, today.addMonths(-1));
    EXPECT_EQ(end, today);

    // No date check: a start after the end is returned as chosen.
    ui.onModal(QStringLiteral("frmSelectReportRangeLocation"), [&](QDialog* d) {
        auto* w = static_cast<frmSelectReportRangeLocation*>(d);
        w->cmbLocation->setText(QStringLiteral("CENTRAL SUPPLY"));
        // The start goes five days past today while the end still holds today from the showing
        // before.
        w->dtpStart->setDate(today.addDays(5));
        w->cmdOK->click();
        return w->result();
    });
    EXPECT_TRUE(picker.ShowDialog(QStringLiteral("Inventory List Per Location"), location, start, end));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(start, today.addDays(5));
    EXPECT_EQ(end, today);

    ui.clear();
    ui.onModal(QStringLiteral("frmSelectReportRangeLocation"), [&](QDialog* d) {
        auto* w = static_cast<frmSelectReportRangeLocation*>(d);
        w->dtpEnd->setDate(today.addDays(3));
        w->cmdCancel->click();
        return w->result();
    });
    // None of these equals the changed end date, today + 3, or the dates of the earlier showings,
    // so any write on Cancel would be noticed.
    QDate keptStart = today.addDays(-10), keptEnd = today.addDays(-2);
    QString keptLocation = QStringLiteral("30");
    EXPECT_FALSE(picker.ShowDialog(QStringLiteral("Inventory List Per Location"), keptLocation, keptStart, keptEnd));
    EXPECT_EQ(keptLocation, QStringLiteral("30"));
    EXPECT_EQ(keptStart, today.addDays(-10));
    EXPECT_EQ(keptEnd, today.addDays(-2));
}

TEST_F(LocationPickerTest, ADateTypedWholeIntoTheRangeGivesThatDateFromEveryPartOfTheBox)
{
    // "12/15/2026" typed with the caret in the year of a date box put "12" into the year, refused it
    // with the box's range and left the date it held.
    const QLocale before;
    // A date box takes its display format from the locale. With the United States as default,
    // month, day and year come in that order, which both the typed texts and the expected
    // "12/15/2026" depend on, wherever the test runs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale belongs to the whole process. The guard puts it back on leaving the test,
    // also when an ASSERT returns early, so later tests are not affected.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    struct Case {
        QDateTimeEdit::Section part;
        const char* typed;
    };
    // Both ways of typing, with and without slashes, are tried from each of the three parts. The
    // result must not depend on where the caret stood.
    const Case cases[] = {
        {QDateTimeEdit::MonthSection, "12/15/2026"}, {QDateTimeEdit::DaySection, "12/15/2026"},
        {QDateTimeEdit::YearSection, "12/15/2026"},  {QDateTimeEdit::MonthSection, "12152026"},
        {QDateTimeEdit::DaySection, "12152026"},     {QDateTimeEdit::YearSection, "12152026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " from section " + std::to_string(int(c.part)));
        ui.clear();
        frmSelectReportRangeLocation picker;
        QString shown;
        ui.onModal(QStringLiteral("frmSelectReportRangeLocation"), [&](QDialog* d) {
            auto* w = static_cast<frmSelectReportRangeLocation*>(d);
            // Focus takes hold only in an active window, and both the chosen section and leaving
            // the box rely on focus.
            EXPECT_TRUE(dialogtest::showActive(*w));
            w->cmbLocation->setText(QStringLiteral("ICU"));
            w->dtpStart->setFocus();
            w->dtpStart->setSelectedSection(c.part);
            QTest::keyClicks(w->dtpStart, QLatin1String(c.typed));
            w->dtpEnd->setFocus();   // leaving the box
            // Read after the focus has moved on, so it is the text the box settled on and not a
            // half-typed state.
            shown = w->dtpStart->text();
            w->cmdOK->click();
            return w->result();
        });
        QString location;
        // The start box opens with March 8, 2024 and must end at December 15, 2026. That is later
        // than the untouched end, March 31, 2024, and still gives no message.
        QDate start(2024, 3, 8), end(2024, 3, 31);
        ASSERT_TRUE(picker.ShowDialog(QStringLiteral("Inventory List Per Location"), location, start, end));
        EXPECT_EQ(start, QDate(2026, 12, 15));
        EXPECT_EQ(end, QDate(2024, 3, 31));
        EXPECT_EQ(shown, QStringLiteral("12/15/2026"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }

    // A month that cannot be is refused naming the range, not "The value".
    ui.clear();
    frmSelectReportRangeLocation picker;
    ui.onModal(QStringLiteral("frmSelectReportRangeLocation"), [&](QDialog* d) {
        auto* w = static_cast<frmSelectReportRangeLocation*>(d);
        EXPECT_TRUE(dialogtest::showActive(*w));
        w->dtpStart->setFocus();
        // The caret stands in the year, yet "13/" has to be read as a month because a slash
        // follows it. There is no month 13, so the entry is refused.
        w->dtpStart->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(w->dtpStart, QStringLiteral("13/"));
        w->cmdCancel->click();
        return w->result();
    });
    QString location;
    QDate start(2024, 3, 8), end(2024, 3, 31);
    EXPECT_FALSE(picker.ShowDialog(QStringLiteral("Inventory List Per Location"), location, start, end));
    // The limits are the default range of Qt's date boxes. They appear in month, day, year order
    // since the locale set above is still in force.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Report Range must be a date from 09/14/1752 to 12/31/9999.")});
}

} // namespace
