// The shared dialogs as other areas open them: by name through the window registry, their values
// set and read as properties, never by including the window.
#include "support/Fixture.h"
#include "ui/FlexGrid.h"
#include "ui/Window.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

using testsupport::DbTest;

// Opens a dialog by name as a window of another area does and returns it after its modal showing.
std::unique_ptr<QWidget> openByName(const QString& name, const QVariantMap& values)
{
    // The unique_ptr owns the window from here on, so it is freed even when an expectation below
    // fails.
    std::unique_ptr<QWidget> w(ui::windows::create(name));
    EXPECT_NE(w, nullptr) << name.toStdString();
    // ASSERT_NE cannot stand here, since it returns without a value, so a missing window is
    // recorded as a failure and handed back as null.
    if (!w) return w;
    // setProperty answers false for a name the class does not declare, so a misspelt key fails
    // here instead of quietly becoming a dynamic property. The values go in before load().
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_TRUE(w->setProperty(it.key().toLatin1().constData(), it.value())) << it.key().toStdString();
    auto* window = ui::Window::of(w.get());
    EXPECT_TRUE(window && window->load());
    // The cast is unchecked: each name passed in must belong to a QDialog.
    ui::current().execModal(static_cast<QDialog*>(w.get()));
    return w;
}

class DialogByName : public DbTest {};

TEST_F(DialogByName, TheDescriptionEditorAndTheUserPicker)
{
    // The handler is registered before openByName, because the modal showing happens inside that
    // call.
    ui.onModal(QStringLiteral("frmChangeDesc"), [](QDialog* d) {
        EXPECT_EQ(d->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"))->toPlainText(), QStringLiteral("AMOXICILLIN 500MG"));
        auto* text = d->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"));
        // The caret starts in front of the text, so without this move " CAP" would be typed before
        // AMOXICILLIN.
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral(" CAP"));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d->result();
    });
    auto desc = openByName(QStringLiteral("frmChangeDesc"), {{QStringLiteral("Description"), QStringLiteral("AMOXICILLIN 500MG")}});
    EXPECT_TRUE(desc->property("isOK").toBool());
    EXPECT_EQ(desc->property("Description").toString(), QStringLiteral("AMOXICILLIN 500MG CAP"));

    seedUser(QStringLiteral("ANA01"), QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("ANA"), QStringLiteral("REYES"));
    ui.onModal(QStringLiteral("frmDispenser"), [](QDialog* d) {
        auto* list = d->findChild<ui::FlexGrid*>(QStringLiteral("flexMSHList"));
        // Row 0 holds the headings, so two rows mean at least one employee, and row 1 is the first
        // of them.
        EXPECT_GE(list->Rows(), 2);
        list->setRow(1);
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d->result();
    });
    auto picker = openByName(QStringLiteral("frmDispenser"), {{QStringLiteral("SearchString"), QStringLiteral("ana")},
                                                            {QStringLiteral("AllEmployees"), true}});
    EXPECT_EQ(picker->property("Code").toString(), QStringLiteral("ANA01"));
}

} // namespace
