// A save reached without a click on SAVE (the Yes of "Save changes?") leaves the box being typed in
// first, as the click does: what the box's check refuses is not saved and the window stays with it
// typed; what the check works out (a name looked up, a price from a mark-up) is saved with it.
#include "support/Keys.h"
#include "ui/LeaveBox.h"
#include "ui/ScriptedUi.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An entry window as the program has them: a code looked up when left (999 names nothing), a
// mark-up that prices the item when left.
class LeaveWindow : public QDialog, public ui::Window {
    Q_OBJECT
public:
    LeaveWindow() : ui::Window(this)
    {
        setObjectName(QStringLiteral("frmLeave"));
        auto* layout = new QVBoxLayout(this);
        for (QLineEdit** box : {&txtCode, &txtName, &txtMarkup, &txtPrice}) {
            *box = new QLineEdit(this);
            layout->addWidget(*box);
        }
        txtCode->setObjectName(QStringLiteral("txtCode"));
        txtName->setObjectName(QStringLiteral("txtName"));
        txtName->setReadOnly(true);
        txtMarkup->setObjectName(QStringLiteral("txtMarkup"));
        txtPrice->setObjectName(QStringLiteral("txtPrice"));
        txtPrice->setReadOnly(true);
        cmdSave = new QPushButton(QStringLiteral("&Save"), this);
        cmdSave->setObjectName(QStringLiteral("cmdSave"));
        layout->addWidget(cmdSave);
        txtCode->setText(QStringLiteral("4"));
        txtName->setText(QStringLiteral("SUPPLIER 4"));
        txtMarkup->setText(QStringLiteral("20"));
        txtPrice->setText(QStringLiteral("12"));
        wireHandlers();
        entries.markSaved();
    }

    QLineEdit* txtCode;
    QLineEdit* txtName;
    QLineEdit* txtMarkup;
    QLineEdit* txtPrice;
    QPushButton* cmdSave;
    ui::UnsavedEntries entries{this};
    QStringList saved;   // what each save stored: code, name, mark-up, price

public slots:
    void txtCode_Validate(bool& Cancel)
    {
        if (txtCode->text() == QLatin1String("999")) {
            ui::MsgBox(QStringLiteral("No supplier has this code."));
            Cancel = true;
            return;
        }
        // A code whose documents are closed: said, and SAVE disabled, the focus free to go.
        if (txtCode->text() == QLatin1String("888")) {
            ui::MsgBox(QStringLiteral("Code 888 is closed."));
            cmdSave->setEnabled(false);
            return;
        }
        cmdSave->setEnabled(true);
        txtName->setText(QStringLiteral("SUPPLIER ") + txtCode->text());
        // A code found moves on to its mark-up.
        if (txtCode->text() == QLatin1String("777")) txtMarkup->setFocus();
    }
    void txtMarkup_LostFocus() { txtPrice->setText(QString::number(10 * (1 + txtMarkup->text().toDouble() / 100))); }
    void cmdSave_Click()
    {
        if (txtMarkup->text() == QLatin1String("0")) {
            ui::MsgBox(QStringLiteral("Invalid mark-up."));
            txtMarkup->setFocus();
            return;
        }
        saved << QStringList{txtCode->text(), txtName->text(), txtMarkup->text(), txtPrice->text()}.join(QLatin1Char('/'));
        entries.markSaved();
    }
    void Form_QueryUnload(int& Cancel)
    {
        if (!entries.mayClose(cmdSave)) Cancel = 1;
    }
};

enum Box { Code, Markup };

class LeaveBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ui::install(&ui); }
    void TearDown() override { ui::install(nullptr); }

    static QLineEdit* boxOf(LeaveWindow& w, Box at) { return at == Code ? w.txtCode : w.txtMarkup; }

    // The window shown and active, `typed` typed into one of its boxes, which keeps the focus.
    static std::unique_ptr<LeaveWindow> typedIn(Box at, const char* typed, bool saveHidden = false)
    {
        auto w = std::make_unique<LeaveWindow>();
        EXPECT_TRUE(w->load());
        w->show();
        w->cmdSave->setHidden(saveHidden);
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* box = boxOf(*w, at);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(typed));
        return w;
    }

    ui::ScriptedUi ui;
};

TEST_F(LeaveBoxTest, YesToSaveChangesLeavesTheTypedBoxAsAClickOnSaveDoes)
{
    const struct {
        const char* what;
        Box box;
        const char* typed;
        const char* stored;    // what the save stored; empty: nothing saved, the window stays
        const char* message;   // what the box's check said
    } cases[] = {
        {"a code found", Code, "5", "5/SUPPLIER 5/20/12", nullptr},
        {"a code naming nothing", Code, "999", "", "No supplier has this code."},
        {"a mark-up that reprices", Markup, "50", "4/SUPPLIER 4/50/15", nullptr},
    };
    for (const auto& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", close box, Yes" : ", SAVE clicked"));
            ui.clear();
            const auto w = typedIn(c.box, c.typed);
            QLineEdit* box = boxOf(*w, c.box);
            ASSERT_TRUE(box->hasFocus());
            testsupport::saveFromTypedBox(ui, &*w, w->cmdSave, yes);
            if (*c.stored) {
                EXPECT_EQ(w->saved, QStringList{QLatin1String(c.stored)});
                EXPECT_EQ(w->isVisible(), !yes);
            } else {
                EXPECT_TRUE(w->saved.isEmpty());
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(box->text(), QLatin1String(c.typed));
                EXPECT_TRUE(box->hasFocus());
                EXPECT_TRUE(ui.texts().contains(QLatin1String(c.message))) << ui.texts().join(QLatin1Char('|')).toStdString();
                // The window closes without saving once the user says No.
                ui.answer(ui::Answer::No);
                w->close();
                EXPECT_FALSE(w->isVisible());
            }
        }
    }
}

// Yes presses SAVE as a click does: where the click stores nothing (SAVE disabled by the check
// of the box left, SAVE hidden, the click refusing), Yes stores nothing and the window stays with
// the typing, the focus back in the box; a check that moves the focus on refuses nothing.
TEST_F(LeaveBoxTest, YesStoresOnlyWhatAClickOnSaveStores)
{
    const struct {
        const char* what;
        Box box;
        const char* typed;
        bool hidden;           // SAVE not shown
        const char* stored;    // empty: nothing saved, the window stays
        const char* message;
    } cases[] = {
        {"SAVE disabled by the code's check", Code, "888", false, "", "Code 888 is closed."},
        {"SAVE hidden", Markup, "30", true, "", nullptr},
        {"a click that refuses", Markup, "0", false, "", "Invalid mark-up."},
        {"a check that moves the focus on", Code, "777", false, "777/SUPPLIER 777/20/12", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        const auto w = typedIn(c.box, c.typed, c.hidden);
        QLineEdit* box = boxOf(*w, c.box);
        testsupport::saveFromTypedBox(ui, &*w, w->cmdSave, true);
        if (c.message) {
            EXPECT_TRUE(ui.texts().contains(QLatin1String(c.message))) << ui.texts().join(QLatin1Char('|')).toStdString();
        }
        if (*c.stored) {
            EXPECT_EQ(w->saved, QStringList{QLatin1String(c.stored)});
            EXPECT_FALSE(w->isVisible());
        } else {
            EXPECT_TRUE(w->saved.isEmpty());
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(box->text(), QLatin1String(c.typed));
            EXPECT_TRUE(box->hasFocus());
        }
    }
}

// Nothing being typed in the window (the focus elsewhere, or on no control): the leave lets the
// save run at once.
TEST_F(LeaveBoxTest, AWindowWithoutAFocusedBoxIsLeftAtOnce)
{
    LeaveWindow w;
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(ui::leaveTypedBox(&w));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(ui::leaveTypedBox(nullptr));
}

} // namespace

#include "LeaveBoxTest.moc"
