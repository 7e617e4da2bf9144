// The range of a document's date, and the check every entry window's save makes of its date
// boxes: the refusal names the box, the box goes back to a date that stands.
#include "startup/DocumentDates.h"
#include "startup/modInventory.h"
#include "ui/DateBox.h"
#include "ui/ScriptedUi.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace modInventory;

namespace {

// Swaps two pieces of program-wide state for each test, the installed user interface and
// gdteServerDate, and puts the date back afterwards.
class DocumentDatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::install(&scripted);
        ui::installDateTyping();
        saved = gdteServerDate;
        // A fixed server date makes the upper limit 06/15/2025 on whatever day the tests run.
        gdteServerDate = QDateTime(QDate(2024, 6, 15), QTime(14, 5));
    }
    void TearDown() override
    {
        gdteServerDate = saved;
        // Uninstalled here because scripted is destroyed with the fixture and the global pointer
        // would outlive it.
        ui::install(nullptr);
    }
    ui::ScriptedUi scripted;
    QDateTime saved;
};

TEST_F(DocumentDatesTest, TheRangeRunsFrom1990ToAYearAfterTheServersDate)
{
    // Both ends belong to the range, and a null date is refused.
    const struct { QDate date; bool stands; } cases[] = {
        {QDate(1989, 12, 31), false}, {QDate(1990, 1, 1), true},  {QDate(1900, 12, 14), false}, {QDate(1753, 1, 1), false},
        {QDate(2024, 6, 15), true},   {QDate(2025, 6, 15), true}, {QDate(2025, 6, 16), false},  {QDate(9999, 12, 31), false},
        {QDate(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDocumentDate(c.date), c.stands) << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(DocumentDateRefusal(QStringLiteral("Invoice Date")), QStringLiteral("Invoice Date must be a date from 01/01/1990 to 06/15/2025."));
}

TEST_F(DocumentDatesTest, ARefusedDateNamesItsBoxAndGoesBack)
{
    QDialog window;
    auto* form = new QFormLayout(&window);
    auto* dpInvoice = new QDateEdit(&window);
    auto* label = new QLabel(QStringLiteral("Invoice &Date :"), &window);
    // The buddy link ties the label to the box; the refusal shows its text without the ampersand
    // and the colon.
    label->setBuddy(dpInvoice);
    form->addRow(label, dpInvoice);
    auto* other = new QLineEdit(&window);
    form->addRow(QStringLiteral("Other"), other);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // onEntry is in the box when it receives the focus, typed replaces it, and after is what the
    // refusal must leave there.
    struct Case { const char* what; QDate onEntry, typed, after; };
    const Case cases[] = {
        {"a slip to 1900 goes back to the date held before", QDate(2024, 5, 2), QDate(1900, 5, 2), QDate(2024, 5, 2)},
        {"two centuries ahead", QDate(2024, 5, 2), QDate(2204, 5, 2), QDate(2024, 5, 2)},
        {"a box that held a refused date already takes the server's day", QDate(1753, 1, 1), QDate(1753, 1, 2), QDate(2024, 6, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The focus has to be elsewhere first, so that dpInvoice really gains it while holding
        // onEntry.
        other->setFocus();
        dpInvoice->setDate(c.onEntry);
        dpInvoice->setFocus();
        QApplication::processEvents();
        dpInvoice->setDate(c.typed);
        // Leaving the box before the check means that hasFocus below can be true only if the check
        // brought the focus back.
        other->setFocus();
        scripted.clear();
        EXPECT_FALSE(CheckDocumentDate(dpInvoice));
        ASSERT_FALSE(scripted.messages().isEmpty());
        EXPECT_EQ(scripted.last().text, QStringLiteral("Invoice Date must be a date from 01/01/1990 to 06/15/2025."));
        EXPECT_EQ(dpInvoice->date(), c.after);
        QApplication::processEvents();
        EXPECT_TRUE(dpInvoice->hasFocus());
    }
    scripted.clear();
    // The last day of the range passes without a message.
    dpInvoice->setDate(QDate(2025, 6, 15));
    EXPECT_TRUE(CheckDocumentDate(dpInvoice));
    EXPECT_TRUE(scripted.messages().isEmpty());
}

} // namespace
