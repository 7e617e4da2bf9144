// Date boxes as a clerk types into them: a click into a part of the date selects that part, so the
// digits typed replace it (month, day, year, hour), and the box remembers the date it held when
// the clerk entered it; a date typed outside the box's range is refused and the box keeps its own.
#include "ui/DateBox.h"
#include "ui/KeyPress.h"
#include "ui/ScriptedUi.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class DateBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::installDateTyping();
        auto* layout = new QVBoxLayout(&window);
        box = new QDateTimeEdit(&window);
        box->setDisplayFormat(QStringLiteral("MM/dd/yyyy hh:mm AP"));
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A click into the box's text at the middle of the character at `position`.
    void clickAt(int position)
    {
        QLineEdit* edit = box->findChild<QLineEdit*>();
        const QString text = edit->text();
        const QFontMetrics fm = edit->fontMetrics();
        const int x = edit->contentsRect().left() + 2 + fm.horizontalAdvance(text.left(position)) + fm.horizontalAdvance(text.at(position)) / 2;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
        QApplication::processEvents();
    }

    // A click on character `position` of the box's text, the keys typed, then the box left.
    void typeAt(int position, const QString& typed)
    {
        box->setFocus();
        QApplication::processEvents();
        clickAt(position);
        QTest::keyClicks(box, typed);
        other->setFocus();   // leaving the box commits what it shows
        QApplication::processEvents();
    }

    // A report period's box: a date alone, from the earliest date a box takes to the latest.
    void asPeriodBox(const QString& caption)
    {
        box->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        box->setProperty(ui::kCaption, caption);
        box->setDateTimeRange(QDateTime(QDate(1752, 9, 14), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    }

    QDialog window;
    QDateTimeEdit* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(DateBoxTest, DigitsTypedAfterAClickReplaceThePartClicked)
{
    const QDateTime start(QDate(2024, 12, 14), QTime(10, 30));
    struct Case {
        const char* part;
        int position;   // a character of the part in "12/14/2024 10:30 AM"
        const char* typed;
        QDateTime expected;
    };
    const Case cases[] = {
        {"month", 1, "07", QDateTime(QDate(2024, 7, 14), QTime(10, 30))},
        {"day", 3, "05", QDateTime(QDate(2024, 12, 5), QTime(10, 30))},
        {"year", 8, "1900", QDateTime(QDate(1900, 12, 14), QTime(10, 30))},
        {"year, typed over", 6, "2025", QDateTime(QDate(2025, 12, 14), QTime(10, 30))},
        {"hour", 12, "08", QDateTime(QDate(2024, 12, 14), QTime(8, 30))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        box->setDateTime(start);
        clickAt(c.position);
        QTest::keyClicks(box, QLatin1String(c.typed));
        EXPECT_EQ(box->dateTime(), c.expected);
    }
}

TEST_F(DateBoxTest, ADateTypedOutsideTheRangeIsRefusedAndTheBoxKeepsItsDate)
{
    // A box capped at today took a typed "16" in the day as the 1st of the month, unsaid.
    ui::ScriptedUi scripted;
    ui::install(&scripted);
    const auto uninstall = qScopeGuard([] { ui::install(nullptr); });
    const QDateTime today(QDate(2026, 12, 15), QTime(9, 30));
    box->setProperty(ui::kCaption, QStringLiteral("Transaction Date"));
    box->setDateTimeRange(QDateTime(QDate(1990, 1, 1), QTime(0, 0)), today);
    const QString refusal = QStringLiteral("Transaction Date must be a date from 01/01/1990 to 12/15/2026.");
    struct Case {
        const char* what;
        int position;   // a character of the part in "12/15/2026 09:30 AM"
        const char* typed;
        QDateTime expected;
        bool refused;
    };
    const Case cases[] = {
        {"a day after today", 3, "16", today, true},
        {"a later year", 8, "2027", today, true},
        {"a year before the earliest: 198 can only become one", 8, "198", today, true},
        {"a day inside the range", 3, "09", QDateTime(QDate(2026, 12, 9), QTime(9, 30)), false},
        {"refused, then typed again", 3, "1609", QDateTime(QDate(2026, 12, 9), QTime(9, 30)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clear();
        box->setDateTime(today);
        box->setFocus();
        clickAt(c.position);
        QTest::keyClicks(box, QLatin1String(c.typed));
        other->setFocus();   // leaving the box commits what it shows
        QApplication::processEvents();
        EXPECT_EQ(box->dateTime(), c.expected);
        EXPECT_EQ(scripted.texts(), c.refused ? QStringList{refusal} : QStringList());
        if (c.refused) {
            EXPECT_EQ(scripted.last().icon, ui::Icon::Exclamation);
        }
    }
}

TEST_F(DateBoxTest, AWholeDateTypedDigitByDigitGivesTheDateTypedFromWhereverTheCaretIs)
{
    // A report period's box: clicking on the month and typing 12012026 was refused with the
    // box's range and left 12/12/2026; after Home the digits changed nothing.
    ui::ScriptedUi scripted;
    ui::install(&scripted);
    const auto uninstall = qScopeGuard([] { ui::install(nullptr); });
    asPeriodBox(QStringLiteral("Report Period"));
    const QDate start(2026, 12, 15);
    enum class Start { Click, Home, Selected, ClickBetweenDigits };
    struct Case {
        const char* what;
        Start how;
        int position;   // a character of "12/15/2026"
        const char* typed;
        QDate expected;
    };
    const Case cases[] = {
        {"a click on the month", Start::Click, 1, "12012026", QDate(2026, 12, 1)},
        {"a click on the month's first digit", Start::Click, 0, "01312025", QDate(2025, 1, 31)},
        {"Home", Start::Home, 0, "12012026", QDate(2026, 12, 1)},
        {"the month selected", Start::Selected, 0, "02282024", QDate(2024, 2, 28)},
        {"a click between the day's digits", Start::ClickBetweenDigits, 4, "012026", QDate(2026, 12, 1)},
        {"a click on the year", Start::Click, 8, "2027", QDate(2027, 12, 15)},
        {"a single-digit month hands on to the day", Start::Home, 0, "3012026", QDate(2026, 3, 1)},
        {"only the month typed", Start::Home, 0, "02", QDate(2026, 2, 15)},
        {"a year left half typed is refused", Start::Click, 8, "2", start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clear();
        box->setDate(start);
        box->setFocus();
        QApplication::processEvents();
        QLineEdit* edit = box->findChild<QLineEdit*>();
        switch (c.how) {
        case Start::Click: clickAt(c.position); break;
        case Start::Home:
            clickAt(c.position);
            QTest::keyClick(box, Qt::Key_Home);
            ASSERT_FALSE(edit->hasSelectedText());
            break;
        case Start::Selected: box->setSelectedSection(QDateTimeEdit::MonthSection); break;
        case Start::ClickBetweenDigits:
            clickAt(c.position);
            edit->setCursorPosition(c.position);   // a caret inside the day, nothing selected
            break;
        }
        QTest::keyClicks(box, QLatin1String(c.typed));
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(box->date(), c.expected);
        const bool refused = c.expected == start && std::string(c.typed) != "2027";
        EXPECT_EQ(scripted.texts(), refused ? QStringList{QStringLiteral("Report Period must be a date from 09/14/1752 to 12/31/9999.")}
                                            : QStringList());
    }
}

TEST_F(DateBoxTest, ADateTypedWholeWithItsSeparatorsGivesTheDateTyped)
{
    // "12/01/2026" typed into a report period: after "12" the caret stood in the day, the "/" moved
    // it on to the year, and "01" as a year was refused with the box's range.
    ui::ScriptedUi scripted;
    ui::install(&scripted);
    const auto uninstall = qScopeGuard([] { ui::install(nullptr); });
    asPeriodBox(QStringLiteral("Report Period"));
    const QDateTime start(QDate(2026, 12, 15), QTime(9, 30));
    struct Case {
        const char* format;
        const char* typed;
        QDateTime expected;
    };
    const Case cases[] = {
        {"MM/dd/yyyy", "12/01/2026", QDateTime(QDate(2026, 12, 1), QTime(9, 30))},
        {"MM/dd/yyyy", "1/5/2026", QDateTime(QDate(2026, 1, 5), QTime(9, 30))},   // a part cut short by its separator
        {"MM/dd/yyyy", "3/1/2025", QDateTime(QDate(2025, 3, 1), QTime(9, 30))},   // "3" and "4".."9" of a day fill their part
        {"MM/dd/yyyy", "02/28/2024", QDateTime(QDate(2024, 2, 28), QTime(9, 30))},
        {"MM/yyyy", "11/2025", QDateTime(QDate(2025, 11, 15), QTime(9, 30))},
        {"MM/dd/yyyy hh:mm:ss AP", "12/01/2026 10:45:07", QDateTime(QDate(2026, 12, 1), QTime(10, 45, 7))},
        {"MM/dd/yyyy hh:mm:ss AP", "07/04/2026 02:05:00", QDateTime(QDate(2026, 7, 4), QTime(2, 5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        scripted.clear();
        box->setDisplayFormat(QLatin1String(c.format));
        box->setDateTime(start);
        box->setFocus();
        QApplication::processEvents();
        clickAt(1);   // on the month
        QTest::keyClicks(box, QLatin1String(c.typed));
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(box->dateTime(), c.expected);
        EXPECT_EQ(scripted.texts(), QStringList());
    }
}

TEST_F(DateBoxTest, AWholeDateTypedWithTheCaretInAnyPartGivesThatDate)
{
    // "12/15/2026" typed after a click into the year put "12" into the year and was refused with the
    // box's range; the box fell back to its date.
    ui::ScriptedUi scripted;
    ui::install(&scripted);
    const auto uninstall = qScopeGuard([] { ui::install(nullptr); });
    const QDateTime start(QDate(2024, 3, 8), QTime(9, 30));
    struct Box {
        const char* format;
        QDate earliest, latest;
        QList<int> positions;   // a character of each part that takes digits in the start date's text
        QStringList typed;
    };
    const QDate oldest(1752, 9, 14), last(9999, 12, 31);
    const Box boxes[] = {
        {"MM/dd/yyyy", oldest, last, {1, 4, 8}, {"12/15/2026", "12152026", "1/5/2026"}},
        {"MM/dd/yyyy", QDate(1990, 1, 1), QDate(2026, 12, 31), {1, 4, 8}, {"12/15/2026", "12152026"}},
        {"MM/dd/yyyy hh:mm:ss AP", oldest, last, {1, 4, 8, 12, 15, 18}, {"12/15/2026", "12152026"}},
        {"MM/yyyy", oldest, last, {1, 5}, {"12/2026", "122026"}},
    };
    for (const Box& b : boxes) {
        box->setDisplayFormat(QLatin1String(b.format));
        box->setDateTimeRange(QDateTime(b.earliest, QTime(0, 0)), QDateTime(b.latest, QTime(23, 59, 59)));
        for (const int position : b.positions)
            for (const QString& typed : b.typed) {
                // Digits alone in the seconds are the seconds typed again, as in any last part.
                if (position == 18 && !typed.contains(QLatin1Char('/'))) continue;
                SCOPED_TRACE(QStringLiteral("%1, a click on character %2, %3 typed").arg(QLatin1String(b.format)).arg(position).arg(typed).toStdString());
                scripted.clear();
                box->setDateTime(start);
                typeAt(position, typed);
                const QDate expected = typed == QLatin1String("1/5/2026") ? QDate(2026, 1, 5)
                                       : b.positions.size() == 2     ? QDate(2026, 12, 8)
                                                                     : QDate(2026, 12, 15);
                EXPECT_EQ(box->dateTime(), QDateTime(expected, start.time()));
                EXPECT_EQ(scripted.texts(), QStringList());
            }
    }
}

TEST_F(DateBoxTest, TypingThatIsNoWholeDateStaysInThePartTheCaretIsIn)
{
    ui::ScriptedUi scripted;
    ui::install(&scripted);
    const auto uninstall = qScopeGuard([] { ui::install(nullptr); });
    asPeriodBox(QStringLiteral("Report Period"));
    const QDate start(2024, 3, 8);
    const QString refusal = QStringLiteral("Report Period must be a date from 09/14/1752 to 12/31/9999.");
    struct Case {
        const char* what;
        int position;   // a character of "03/08/2024"
        const char* typed;
        QDate expected;
        bool refused;
    };
    const Case cases[] = {
        {"the year typed, then typed again", 8, "20252026", QDate(2026, 3, 8), false},
        {"the day, a slash and the year", 4, "5/2026", QDate(2026, 3, 5), false},
        {"the day and the year run together", 4, "152026", QDate(2026, 3, 15), false},
        {"a month and a day into the year, no year", 8, "12/15", start, true},
        {"one digit into the year", 8, "2", start, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clear();
        box->setDate(start);
        typeAt(c.position, QLatin1String(c.typed));
        EXPECT_EQ(box->date(), c.expected);
        if (c.refused) {
            ASSERT_FALSE(scripted.texts().isEmpty());
            EXPECT_EQ(scripted.texts().first(), refusal);
        } else {
            EXPECT_EQ(scripted.texts(), QStringList());
        }
    }
}

TEST_F(DateBoxTest, ADateThatCannotBeIsRefusedAndTheBoxKeepsTheDateItHadBeforeTheTyping)
{
    ui::ScriptedUi scripted;
    ui::install(&scripted);
    const auto uninstall = qScopeGuard([] { ui::install(nullptr); });
    asPeriodBox(QStringLiteral("From"));
    const QDate start(2026, 12, 15);
    const QString refusal = QStringLiteral("From must be a date from 09/14/1752 to 12/31/9999.");
    struct Case {
        const char* what;
        const char* typed;
        QDate expected;
    };
    const Case cases[] = {
        {"a 13th month", "13", start},
        {"the 30th of February", "0230", start},
        {"a year before the earliest", "12010120", start},
        {"refused, then the month typed again", "1301012026", QDate(2026, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clear();
        box->setDate(start);
        typeAt(0, QLatin1String(c.typed));
        EXPECT_EQ(box->date(), c.expected);
        // Each digit refused is said; the first is the one that matters.
        ASSERT_FALSE(scripted.texts().isEmpty());
        EXPECT_EQ(scripted.texts().first(), refusal);
    }
}

TEST_F(DateBoxTest, TheBoxRemembersTheDateItHeldWhenEntered)
{
    QDateTimeEdit never;
    never.setDateTime(QDateTime(QDate(2024, 2, 2), QTime(8, 0)));
    EXPECT_EQ(ui::dateOnEntry(&never), never.dateTime());   // never entered: what it holds

    const QDateTime before(QDate(2024, 3, 1), QTime(9, 0));
    other->setFocus();
    box->setDateTime(before);
    box->setFocus();
    QApplication::processEvents();
    box->setDateTime(QDateTime(QDate(1900, 3, 1), QTime(9, 0)));
    EXPECT_EQ(ui::dateOnEntry(box), before);
    other->setFocus();
    box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ui::dateOnEntry(box).date(), QDate(1900, 3, 1));
}

} // namespace
