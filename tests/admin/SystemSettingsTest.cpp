// "System Settings": the load, the field checks, Save (one transaction, then the program-wide
// values and the settings file) and Cancel.
#include "AdminFixture.h"
#include "admin/frmOptions.h"
#include "Settings.h"
#include "server/procs/admin/AdminProcs.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QMap>
#include <functional>
#include <QTest>

namespace {

using namespace admintest;
using OptionsWindow = frmOptions;

// Each test starts from one stored hospital profile and a default warehouse, changes boxes in the
// window and then looks at three places a save reaches: the profile row, the modInventory values
// and the settings file. Checks that run on leaving a box need real focus changes, which leave()
// and enterLocation() provide; setText() followed by click() moves no focus and so tests what Save
// itself checks.
class SystemSettingsTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // Both flags are 1, so the load has to check the list cost and MSL options, and the save
        // test can see them drop to 0. The two officers differ, so a mix-up of their boxes would
        // show.
        seedHospital(QString(), {{"POMonthsToDeliver", 2.0}, {"MinimumOrAverage", 1}, {"SSL", 2.0}, {"isListCost", 1},
                                 {"IsCanConvert", 0}, {"NumOfMonths", 4.0}, {"PostingDateInterval", "3"},
                                 {"ReceivingOfficerID", "EMP02"}, {"ValidatingOfficerID", "00123"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "19"}, {"Location", "MAIN WAREHOUSE"}, {"Status", "A"}, {"isWarehouse", 0}});
        // The type that lets the user take the locations used here. One test empties it to have a
        // location refused.
        modInventory::gstrInventoryTypes = QStringLiteral("A");
        modInventory::gstrDefaultLocation = QStringLiteral("19");
    }
    std::unique_ptr<OptionsWindow> open()
    {
        auto w = std::make_unique<OptionsWindow>();
        EXPECT_TRUE(w->load()) << ui.texts().join(QLatin1Char(10)).toStdString();
        return w;
    }
    // Leaves a box as the user does (its check runs), returning whether the focus stayed.
    static bool leave(OptionsWindow& w, QLineEdit* box, QWidget* to)
    {
        // Qt gives the keyboard focus to a widget of the active window, so without these two calls
        // the box would not get it and its check on leaving would not run.
        w.show();
        QApplication::setActiveWindow(&w);
        box->setFocus();
        QApplication::processEvents();
        // Sent with the reason a Tab key press gives. The events are processed before the answer
        // is read, so a check that sends the focus back has done so by then.
        to->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return box->hasFocus();
    }
    // The window shown and active, the focus in the default location's box; its typing line.
    static QLineEdit* enterLocation(OptionsWindow& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        w.cboLocation->setFocus();
        QApplication::processEvents();
        // The combo box holds the focus but the text is edited in this inner box, so tests type
        // there and ask cboLocation about the focus.
        return w.cboLocation->lineEdit();
    }
};

TEST_F(SystemSettingsTest, TheLoadShowsTheProfileOfficersAndWorkstationValues)
{
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("System Settings"));
    // Stored as 2.0 and shown without decimals.
    EXPECT_EQ(w->txtDelivery->text(), QStringLiteral("2"));
    EXPECT_TRUE(w->optMSL->isChecked());
    EXPECT_TRUE(w->optListCost->isChecked());
    EXPECT_FALSE(w->chkCanConvert->isChecked());
    EXPECT_EQ(w->txtNumofMonth->text(), QStringLiteral("4"));
    EXPECT_EQ(w->txtRO->text(), QStringLiteral("EMP02"));
    EXPECT_EQ(w->txtVO->text(), QStringLiteral("00123"));
    EXPECT_TRUE(w->lblRO->text().contains(QStringLiteral("Santos"), Qt::CaseInsensitive)) << w->lblRO->text().toStdString();
    EXPECT_EQ(w->cboLocation->Text(), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(w->txtPDF->text(), QStringLiteral("PDFCreator"));
    // isHidden() tells whether a widget was itself hidden, so it works although the window is not
    // shown here; isVisible() would be false for every frame and prove nothing.
    EXPECT_TRUE(w->fraForOrder->isHidden());
    EXPECT_TRUE(w->frmPostDate->isHidden());
    // The frame with the client's mark-up. It appears in the tests that set both gstrClientName
    // and isPireldaMarkUp.
    EXPECT_TRUE(w->frmOthers->isHidden());
    EXPECT_EQ(w->txtDOHPassword->echoMode(), QLineEdit::Password);
}

TEST_F(SystemSettingsTest, SaveWritesTheProfileInOneTransactionThenTheProgramAndTheSettings)
{
    const auto w = open();
    // Every value set from here on differs from what SetUp stored, so a column that the save
    // leaves out shows up in the count below.
    w->txtDelivery->setText(QStringLiteral("3"));
    w->optAC->setChecked(true);
    w->txtSSL->setText(QStringLiteral("1"));
    w->optAverage->setChecked(true);
    w->chkCanConvert->setChecked(true);
    w->txtNumofMonth->setText(QStringLiteral("6"));
    w->txtPostingDateInterval->setText(QStringLiteral("5"));
    // A typed mark-up is rounded to a whole number, 12.6 to 13, in the program and in the settings
    // file alike. The rounding step on the next line keeps its decimals.
    w->txtMarkupIn->setText(QStringLiteral("12.6"));
    w->txtRoundInPatient->setText(QStringLiteral("0.05"));
    // The days are counted from Monday as 0, so index 2 is Wednesday.
    w->chkSched[2]->setChecked(true);
    w->chkPDF->setChecked(true);
    // The apostrophe must be stored as typed; the count below passes it as a bound value for the
    // same reason.
    w->txtDOHUserName->setText(QStringLiteral("doh'User"));
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('\n')).toStdString();
    // One count over all columns: the result is 1 when every one of them holds its new value in
    // the same row. The officers are in it although they were not touched, as the save must write
    // them back unchanged.
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo"),
                    QStringLiteral("POMonthsToDeliver = 3 AND MinimumOrAverage = 0 AND SSL = 1 AND isListCost = 0 AND IsCanConvert = 1 "
                                   "AND NumOfMonths = 6 AND PostingDateInterval = '5' AND DOHUserName = :u "
                                   "AND ReceivingOfficerID = 'EMP02' AND ValidatingOfficerID = '00123'"),
                    {{QStringLiteral("u"), QStringLiteral("doh'User")}}),
              1);
    EXPECT_EQ(logLines(), QStringList()) << "the save writes no line in the user log";
    EXPECT_FALSE(modInventory::MinimumOrAverage);
    EXPECT_EQ(modInventory::gintForOrderMode, 1);
    EXPECT_EQ(modInventory::gdblDefaultMarkupIn, 13);
    EXPECT_EQ(modInventory::gdblInPatientRounding, 0.05);
    EXPECT_TRUE(modInventory::gblnOrderDays[2]);
    // Days are kept in the settings as the words "True" and "False", the PDF choice as "1".
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Wednesday")).toString(), QStringLiteral("True"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Monday")).toString(), QStringLiteral("False"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("UsePDF")).toString(), QStringLiteral("1"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("DefaultLocation")).toString(), QStringLiteral("19"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("DefaultMarkupIn")).toString(), QStringLiteral("13"));
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

TEST_F(SystemSettingsTest, SaveRefusesBoxesThatAreNoNumbers)
{
    // The box is given as a function because every case opens a new window, so no pointer to a box
    // exists when the table is built.
    struct Case {
        const char* name;
        std::function<QLineEdit*(OptionsWindow&)> box;
        const char* typed;
        const char* said;
    };
    // The boxes of the profile are named in their messages, while mark-ups and rounding steps
    // share one general text. "1..2" is made of characters a number may have and is still no
    // number, and the empty text shows that a blank box is not read as 0.
    const Case cases[] = {
        {"buffer", [](OptionsWindow& w) { return w.txtSSL; }, "X", "Ceiling Buffer must be a number."},
        {"months", [](OptionsWindow& w) { return w.txtNumofMonth; }, "", "Number of Month(s) must be a number."},
        {"rounding", [](OptionsWindow& w) { return w.txtForOrderRounding; }, "1..2", "Rounding Off must be a number."},
        {"mark-up", [](OptionsWindow& w) { return w.txtMarkupOut; }, "abc", "Invalid entry..."},
        {"rounding step", [](OptionsWindow& w) { return w.txtRoundOutPatient; }, "1..2", "Invalid entry..."},
    };
    // Taken once before the loop: a refused save must leave the database as it was, so the same
    // picture holds for every case.
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        const auto w = open();
        c.box(*w)->setText(QString::fromLatin1(c.typed));
        w->cmdSave->click();
        // Exactly one message: Save stops at the box it refuses and does not go on to report
        // others.
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, QLatin1String(c.said));
        EXPECT_NE(w->result(), QDialog::Accepted);
        EXPECT_EQ(snapshot(), before);
    }
    // A number of any size or sign is taken as typed.
    ui.clear();
    // The checks ask just whether the text is a number, so 100 and -1 pass and are stored as they
    // are.
    const auto w = open();
    w->txtSSL->setText(QStringLiteral("100"));
    w->txtForOrderRounding->setText(QStringLiteral("-1"));
    w->cmdSave->click();
    EXPECT_EQ(w->result(), QDialog::Accepted) << ui.texts().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo"), QStringLiteral("SSL = 100 AND ForOrderRounding = -1")), 1);
}

TEST_F(SystemSettingsTest, FieldChecksReformatWarnOrHoldTheFocus)
{
    const auto w = open();
    w->txtMarkupIn->setText(QStringLiteral("-3"));
    // A negative mark-up is put right and not refused: the text becomes 0 and the focus moves on.
    EXPECT_FALSE(leave(*w, w->txtMarkupIn, w->txtMarkupOut));
    EXPECT_EQ(w->txtMarkupIn->text(), QStringLiteral("0"));
    w->txtRoundInPatient->setText(QStringLiteral("0.05"));
    EXPECT_FALSE(leave(*w, w->txtRoundInPatient, w->txtMarkupOut));
    // The rounding step is rewritten with four decimals on leaving the box.
    EXPECT_EQ(w->txtRoundInPatient->text(), QStringLiteral("0.0500"));
    w->txtMarkupOut->setText(QStringLiteral("x"));
    // Text that is no number is the case that holds the focus, here with a critical message.
    EXPECT_TRUE(leave(*w, w->txtMarkupOut, w->txtDelivery));
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid entry..."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    w->txtMarkupOut->setText(QStringLiteral("5"));
    w->txtDelivery->setText(QStringLiteral("soon"));
    // The delivery time gives a message too but lets the focus go.
    EXPECT_FALSE(leave(*w, w->txtDelivery, w->txtSSL));
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Down Time value"));
    // Only a warning: a delivery time that is no number is saved as 0, one typed with decimals to
    // two of them.
    struct Case {
        const char* typed;
        double stored;
    };
    // "soon" is stored as 0, 2.456 is rounded to 2.46 and -1 keeps its sign. The box is not left
    // before Save is clicked, so the warning tested above does not appear and no message is
    // expected.
    for (const Case& c : {Case{"soon", 0}, Case{"2.456", 2.46}, Case{"-1", -1}}) {
        SCOPED_TRACE(c.typed);
        ui.clear();
        const auto again = open();
        again->txtDelivery->setText(QLatin1String(c.typed));
        again->cmdSave->click();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char(10)).toStdString();
        EXPECT_EQ(again->result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT POMonthsToDeliver FROM tbHospitalInfo")).toDouble(), c.stored);
    }
}

TEST_F(SystemSettingsTest, NamesAndPasswordsKeepWhatIsTyped)
{
    const auto w = open();
    w->show();
    // These four boxes take names and passwords, so neither the case nor the apostrophe may be
    // changed by the keys.
    for (QLineEdit* box : {w->txtDOHUserName, w->txtDOHPassword, w->txtLocalServer, w->txtPDF}) {
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("o'Neil"));
        EXPECT_EQ(box->text(), QStringLiteral("o'Neil")) << box->objectName().toStdString();
    }
    w->txtNumofMonth->setFocus();
    QTest::keyClicks(w->txtPostingDateInterval, QStringLiteral("a'b"));
    // The box held "3" from the load. The keys are added after it, the letters turned into
    // capitals and the apostrophe dropped.
    EXPECT_EQ(w->txtPostingDateInterval->text(), QStringLiteral("3AB"));   // the entry keys elsewhere
    // Sixty characters are cut to the fifty the box accepts.
    w->txtDOHUserName->setText(QString(60, QLatin1Char('u')));
    EXPECT_EQ(w->txtDOHUserName->text().size(), 50);
}

TEST_F(SystemSettingsTest, AnOfficerPickerClosedWithoutAChoiceLeavesNoOfficer)
{
    const auto w = open();
    w->txtRO->setText(QStringLiteral("NOBODY"));
    // Answers the user picker in place of a user, here by closing it without a choice. An ID that
    // belongs to nobody is what makes the button open it.
    ui.onModal(QStringLiteral("frmDispenser"), [](QDialog*) { return int(QDialog::Rejected); });
    w->cmdRO->click();
    EXPECT_EQ(w->txtRO->text(), QString());
    EXPECT_EQ(w->lblRO->text(), QString()) << "the name of the officer shown before is gone too";
    // A typed ID of an employee is taken at once.
    w->txtVO->setText(QStringLiteral("emp02"));
    w->cmdVO->click();
    // The lookup ignores case but does not rewrite the ID, so the save below stores "emp02" in
    // small letters.
    EXPECT_EQ(w->txtVO->text(), QStringLiteral("emp02"));
    EXPECT_TRUE(w->lblVO->text().contains(QStringLiteral("Santos"), Qt::CaseInsensitive));
    w->cmdSave->click();
    // COALESCE lets the cleared officer be stored as NULL or as an empty text; either counts as no
    // officer.
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo"), QStringLiteral("COALESCE(ReceivingOfficerID, '') = '' AND ValidatingOfficerID = 'emp02'")), 1);
}

// Enter in an officer's box looks the ID up as "..." does; an ID found at once moves on, as Enter
// does in every box, without the user picker.
TEST_F(SystemSettingsTest, EnterInAnOfficerBoxLooksTheIdUpAndMovesOn)
{
    for (const bool receiving : {true, false}) {
        SCOPED_TRACE(receiving ? "receiving officer" : "validating officer");
        const auto w = open();
        w->show();
        QApplication::setActiveWindow(w.get());
        // Both boxes run through the same steps, since each has its own label and its own stored
        // ID. For the receiving officer the ID typed is the one already stored; for the other it
        // replaces "00123".
        QLineEdit* box = receiving ? w->txtRO : w->txtVO;
        QLabel* name = receiving ? w->lblRO : w->lblVO;
        box->setFocus();
        QApplication::processEvents();
        box->clear();
        QTest::keyClicks(box, QStringLiteral("EMP02"));
        int pickerShown = 0;
        // Should the picker open after all, the count shows it, and the rejection keeps the test
        // from waiting for a user.
        ui.onModal(QStringLiteral("frmDispenser"), [&](QDialog*) {
            ++pickerShown;
            return int(QDialog::Rejected);
        });
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(pickerShown, 0);
        EXPECT_EQ(box->text(), QStringLiteral("EMP02"));
        EXPECT_TRUE(name->text().contains(QStringLiteral("Santos"), Qt::CaseInsensitive)) << name->text().toStdString();
        EXPECT_FALSE(box->hasFocus());
        // The focus must have gone to another widget and not simply been lost.
        EXPECT_NE(QApplication::focusWidget(), nullptr);
    }
}

// An officer's ID typed and left by Tab is looked up as by "...": the name shown is always that of
// the ID stored.
TEST_F(SystemSettingsTest, AnOfficerIdTypedAndLeftIsLookedUpBeforeItIsStored)
{
    const auto w = open();
    const QString shownBefore = w->lblRO->text();
    // Makes sure a name was there, so that the empty label further down proves it was removed.
    ASSERT_FALSE(shownBefore.isEmpty());
    w->show();
    QApplication::setActiveWindow(w.get());
    w->txtRO->setFocus();
    QApplication::processEvents();
    w->txtRO->clear();
    QTest::keyClicks(w->txtRO, QStringLiteral("ZZZ"));
    int pickerShown = 0;
    QString searched;
    ui.onModal(QStringLiteral("frmDispenser"), [&](QDialog* d) {
        ++pickerShown;
        // The picker must receive what was typed as its search text, so that the user need not
        // type it again.
        searched = d->property("SearchString").toString();
        return int(QDialog::Rejected);
    });
    // An unknown ID does not hold the focus: with the picker closed, box and name are emptied and
    // the focus goes on.
    EXPECT_FALSE(leave(*w, w->txtRO, w->txtVO));
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(searched, QStringLiteral("ZZZ"));
    EXPECT_EQ(w->txtRO->text(), QString());
    EXPECT_EQ(w->lblRO->text(), QString());
    // An employee's ID is taken with the name; passing through the box again asks nothing.
    w->txtVO->setFocus();
    w->txtVO->clear();
    QTest::keyClicks(w->txtVO, QStringLiteral("EMP02"));
    EXPECT_FALSE(leave(*w, w->txtVO, w->txtRO));
    EXPECT_TRUE(w->lblVO->text().contains(QStringLiteral("Santos"), Qt::CaseInsensitive)) << w->lblVO->text().toStdString();
    // The ID was already looked up at the first leave, so passing through once more must not open
    // the picker; the count stays at 1.
    EXPECT_FALSE(leave(*w, w->txtVO, w->txtRO));
    EXPECT_EQ(pickerShown, 1);
    w->cmdSave->click();
    ASSERT_EQ(w->result(), QDialog::Accepted) << ui.texts().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo"), QStringLiteral("COALESCE(ReceivingOfficerID, '') = '' AND ValidatingOfficerID = 'EMP02'")), 1);

    // Typed and saved without leaving the box: looked up all the same.
    const auto again = open();
    // setText() leaves the focus alone, so the lookup must come from Save itself. The handler
    // registered above still answers and its count goes from 1 to 2.
    again->txtRO->setText(QStringLiteral("NOBODY"));
    again->cmdSave->click();
    EXPECT_EQ(pickerShown, 2);
    EXPECT_EQ(again->txtRO->text(), QString());
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo"), QStringLiteral("ReceivingOfficerID = 'NOBODY'")), 0);
}

// A stored profile, client mark-up and workstation settings with the most decimals their places
// keep, saved after one unrelated change: everything else is written back as it was.
TEST_F(SystemSettingsTest, ASaveWritesBackWhatWasNotChanged)
{
    // Both values are needed for the window to show the client's mark-up and handle it in the
    // save.
    modInventory::gstrClientName = QStringLiteral("ZOLKIVAR");
    modInventory::isPireldaMarkUp = true;
    insertRow(QStringLiteral("tbPharmaPireldaMarkup"), {{"Markup", 12.345}});
    // The figures are chosen to suffer from any rounding on the way through a box. 2.005 as a
    // double lies slightly below that value, so rounding it to two decimals can give 2.00, and
    // 0.000001 becomes 0 when cut to four. The doubled apostrophe in the password is SQL's way to
    // store a single one.
    exec(QStringLiteral("UPDATE tbHospitalInfo SET POMonthsToDeliver = 2.005, MinimumOrAverage = 1, SSL = 9.1234, isListCost = 1, "
                        "IsCanConvert = 1, NumOfMonths = 2.005, ForOrderRounding = 0.000001, PostingDateInterval = '7', "
                        "DOHUserName = 'doh', DOHPassword = 'Se''cret', ReceivingOfficerID = 'EMP02', ValidatingOfficerID = '00123'"));
    modInventory::gstrLocalServer = QStringLiteral("srv\\one");
    // Leaving a rounding box rewrites it with four decimals, which would turn this step into
    // 0.0000. As nobody changes the box, the save must keep the value itself.
    modInventory::gdblInPatientRounding = 0.000001;
    modInventory::gdblOutPatientRounding = 2.005;
    // A typed mark-up is rounded to a whole number, so this one survives only if the save tells an
    // untouched box from a changed one.
    modInventory::gdblDefaultMarkupIn = 9.1234;
    modInventory::gdblDefaultMarkupOut = 12.5;
    modInventory::gblnAutoComputePriceIn = true;
    modInventory::gblnAutoComputePriceOut = true;
    // The even indexes are on: Monday, Wednesday, Friday and Sunday. Index 1, which the first case
    // ticks, is therefore a real change.
    for (int i = 0; i < 7; ++i) modInventory::gblnOrderDays[i] = i % 2 == 0;
    platform::SaveSetting(QStringLiteral("PDFPrinter"), QStringLiteral("Writer"));
    platform::SaveSetting(QStringLiteral("UsePDF"), QStringLiteral("1"));
    // Reads the whole profile row into a map by column name, so columns not named in this test are
    // compared as well. Names are put in small letters to match the keys in the cases, and NULL
    // becomes a word so that it differs from an empty text.
    auto profile = [&] {
        QMap<QString, QString> out;
        const db::Row r = *db().row(QStringLiteral("SELECT * FROM tbHospitalInfo"));
        for (int i = 0; i < r.count(); ++i) out.insert(r.name(i).toLower(), r.at(i).isNull() ? QStringLiteral("NULL") : r.at(i).toString());
        out.insert(QStringLiteral("markup"), db().value(QStringLiteral("SELECT Markup FROM tbPharmaPireldaMarkup")).toString());
        return out;
    };
    // Taken before the first save and compared after each one, so small losses that add up over
    // several saves would be seen too.
    const QMap<QString, QString> stored = profile();
    struct Case {
        const char* name;
        std::function<void(OptionsWindow&)> change;
        const char* column;   // the profile column it changes, if any
    };
    const Case cases[] = {
        {"an order day", [](OptionsWindow& w) { w.chkSched[1]->setChecked(true); }, nullptr},
        {"conversion", [](OptionsWindow& w) { w.chkCanConvert->setChecked(false); }, "iscanconvert"},
        {"the interval", [](OptionsWindow& w) { w.txtPostingDateInterval->setText(QStringLiteral("8")); }, "postingdateinterval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier case changed in the profile. The values are those of the stored
        // picture, so each case starts from it.
        exec(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = 1, PostingDateInterval = '7'"));
        ui.clear();
        const auto w = open();
        c.change(*w);
        w->cmdSave->click();
        ASSERT_EQ(w->result(), QDialog::Accepted) << ui.texts().join(QLatin1Char(10)).toStdString();
        QMap<QString, QString> now = profile();
        // The changed column gets its old value back in the copy, which leaves the comparison to
        // all the others. Whether the change itself was stored is not checked here.
        if (c.column) now.insert(QLatin1String(c.column), stored.value(QLatin1String(c.column)));
        EXPECT_EQ(now, stored);
        EXPECT_EQ(modInventory::gdblInPatientRounding, 0.000001);
        EXPECT_EQ(modInventory::gdblOutPatientRounding, 2.005);
        EXPECT_EQ(modInventory::gdblDefaultMarkupIn, 9.1234);
        // Compared exactly and not within a tolerance: the text in the settings file must read
        // back as the same double.
        EXPECT_EQ(platform::GetSetting(QStringLiteral("InPatientRounding")).toDouble(), 0.000001);
        EXPECT_EQ(platform::GetSetting(QStringLiteral("OutPatientRounding")).toDouble(), 2.005);
        EXPECT_EQ(platform::GetSetting(QStringLiteral("DefaultMarkupIn")).toDouble(), 9.1234);
        EXPECT_EQ(platform::GetSetting(QStringLiteral("DefaultMarkupOut")).toDouble(), 12.5);
        EXPECT_EQ(platform::GetSetting(QStringLiteral("LocalServer")).toString(), QStringLiteral("srv\\one"));
        EXPECT_EQ(platform::GetSetting(QStringLiteral("AutoComputePriceOut")).toString(), QStringLiteral("True"));
        // Index 6 in gblnOrderDays, switched on above.
        EXPECT_EQ(platform::GetSetting(QStringLiteral("Sunday")).toString(), QStringLiteral("True"));
        EXPECT_EQ(platform::GetSetting(QStringLiteral("PDFPrinter")).toString(), QStringLiteral("Writer"));
        EXPECT_EQ(platform::GetSetting(QStringLiteral("UsePDF")).toString(), QStringLiteral("1"));
        EXPECT_EQ(platform::GetSetting(QStringLiteral("DefaultLocation")).toString(), QStringLiteral("19"));
    }
}

TEST_F(SystemSettingsTest, TheClientMarkupOfAnEmptyTableIsLeftAloneUntilTypedThenStored)
{
    modInventory::gstrClientName = QStringLiteral("ZOLKIVAR");
    modInventory::isPireldaMarkUp = true;
    // Untouched, the empty box saves the rest of the settings and adds no mark-up.
    {
        // Each window lives in its own block, so the second is loaded from what the first one
        // stored.
        const auto w = open();
        EXPECT_FALSE(w->frmOthers->isHidden());
        EXPECT_EQ(w->txtPIRELDA->text(), QString());
        w->txtDelivery->setText(QStringLiteral("2.5"));
        w->cmdSave->click();
        ASSERT_EQ(w->result(), QDialog::Accepted) << ui.texts().join(QLatin1Char(10)).toStdString();
        EXPECT_EQ(db().value(QStringLiteral("SELECT POMonthsToDeliver FROM tbHospitalInfo")).toDouble(), 2.5);
        // An empty optional means that the table still has no row. A stored 0 would be a mark-up
        // and fail here.
        EXPECT_FALSE(sp_Inv_GetPireldaMarkup(db()).has_value());
    }
    // Typed, it is stored and shown at the next opening.
    {
        const auto w = open();
        w->txtPIRELDA->setText(QStringLiteral("7.5"));
        w->cmdSave->click();
        ASSERT_EQ(w->result(), QDialog::Accepted) << ui.texts().join(QLatin1Char(10)).toStdString();
    }
    // An empty optional does not equal 7.5, so this covers the missing row as well as a wrong
    // value.
    EXPECT_EQ(sp_Inv_GetPireldaMarkup(db()), 7.5);
    EXPECT_EQ(open()->txtPIRELDA->text(), QStringLiteral("7.5"));
}

TEST_F(SystemSettingsTest, CancelWritesNothing)
{
    const QStringList before = snapshot();
    const auto w = open();
    w->txtDelivery->setText(QStringLiteral("9"));
    w->cmdCancel->click();
    EXPECT_EQ(snapshot(), before);
    // An invalid value means the setting does not exist. A save would have written it, even with
    // the location unchanged.
    EXPECT_FALSE(platform::GetSetting(QStringLiteral("DefaultLocation")).isValid());
}

TEST_F(SystemSettingsTest, AFailureAtAnyStatementOfSaveWritesNothing)
{
    modInventory::gstrClientName = QStringLiteral("ZOLKIVAR");
    modInventory::isPireldaMarkUp = true;
    insertRow(QStringLiteral("tbPharmaPireldaMarkup"), {{"Markup", 5.0}});
    const QStringList before = snapshot();
    const auto w = open();
    EXPECT_FALSE(w->frmOthers->isHidden());
    EXPECT_EQ(w->txtPIRELDA->text(), QStringLiteral("5"));
    // A changed mark-up adds its own statement to the save, so a failure there is covered too.
    w->txtPIRELDA->setText(QStringLiteral("7.5"));
    int failures = 0;
    // Save is tried again and again, failing at its first statement, then at its second, and so
    // on. The first try without a message had fewer statements than nth and so ran to its end,
    // which ends the loop. The limit of 40 stops a loop that would not end.
    for (int nth = 1; nth < 40; ++nth) {
        ui.clear();
        db().failStatement(nth);
        // The same window serves all tries, so a failed save must also leave it open to another
        // with the typed values in place.
        w->cmdSave->click();
        // Switched off before the snapshot is read, or the failure could strike the test's own
        // queries.
        db().failStatement(0);
        if (ui.messages().isEmpty()) break;
        SCOPED_TRACE(nth);
        ++failures;
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
        // The statements that succeeded before the failing one must be undone with it.
        ASSERT_EQ(snapshot(), before);
        // The settings file is outside the transaction and cannot be rolled back, so nothing may
        // be written there until the database part has succeeded.
        EXPECT_FALSE(platform::GetSetting(QStringLiteral("UsePDF")).isValid());
    }
    // Guards against a loop that ends at once because no failure took place.
    EXPECT_GE(failures, 4);
    // Stored by the last try, the one that met no failure. Had the loop run to its limit instead,
    // the old 5 would still be there.
    EXPECT_EQ(sp_Inv_GetPireldaMarkup(db()), 7.5);
}

} // namespace

namespace {

TEST_F(SystemSettingsTest, AnUnknownDefaultLocationHoldsTheFocusAndAForbiddenOneIsRefused)
{
    const auto w = open();
    QLineEdit* typed = enterLocation(*w);
    ASSERT_NE(typed, nullptr);
    // No location has this name, so leaving the box brings the focus back.
    typed->setText(QStringLiteral("NO SUCH PLACE"));
    w->txtLocalServer->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(w->cboLocation->hasFocus());
    // With no inventory type left, the user may not take this location. Unlike the unknown name,
    // the refusal is told in a message.
    modInventory::gstrInventoryTypes.clear();
    typed->setText(QStringLiteral("CENTRAL SUPPLY"));
    w->txtLocalServer->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(ui.last().text, QStringLiteral("Unauthorized Access..."));
    EXPECT_TRUE(w->cboLocation->hasFocus());
    // Back to an allowed warehouse: saved as the default.
    modInventory::gstrInventoryTypes = QStringLiteral("A");
    typed->setText(QStringLiteral("PHARMACY"));
    w->txtLocalServer->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(w->cboLocation->hasFocus());
    w->cmdSave->click();
    // The name was typed, but the ID of the location is what is kept.
    EXPECT_EQ(modInventory::gstrDefaultLocation, QStringLiteral("2"));
}

// An emptied box names no location: the focus stays there and Save does not run, whether the
// user clicks it or presses it without leaving the box. A preset default that the list lacks
// (shown as no name) is kept by passing through the box and saving.
TEST_F(SystemSettingsTest, AnEmptiedDefaultLocationIsRefusedAndAPresetTheListLacksIsKept)
{
    const auto w = open();
    QLineEdit* typed = enterLocation(*w);
    ASSERT_NE(typed, nullptr);
    // Emptied by keys as a user would do it, so the box knows that it was changed. That sets this
    // case apart from the preset below, which is empty from the start.
    typed->selectAll();
    QTest::keyClick(typed, Qt::Key_Delete);
    EXPECT_TRUE(w->cboLocation->Text().isEmpty());
    // A mouse click moves the focus to the button first, so the location's check runs on leaving
    // and takes the focus back.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(w->cboLocation->hasFocus());
    // click() triggers the button without moving the focus, so no check on leaving runs and Save
    // has to make its own. The window must stay open and both the program's default and the
    // settings file untouched.
    w->cmdSave->click();
    EXPECT_TRUE(w->cboLocation->hasFocus());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(modInventory::gstrDefaultLocation, QStringLiteral("19"));
    EXPECT_FALSE(platform::GetSetting(QStringLiteral("DefaultLocation")).isValid());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char(10)).toStdString();
    w->cmdCancel->click();

    modInventory::gstrDefaultLocation = QStringLiteral("9");   // inactive: not listed
    const auto v = open();
    EXPECT_TRUE(v->cboLocation->Text().isEmpty());
    // Enters the box and types nothing. The text is empty as in the first half, but it was not the
    // user who emptied it, so the box may be left.
    enterLocation(*v);
    v->txtLocalServer->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(v->cboLocation->hasFocus());
    v->cmdSave->click();
    EXPECT_EQ(v->result(), QDialog::Accepted);
    // The ID is written back although the window could show no name for it; a save built on the
    // shown text would have lost it.
    EXPECT_EQ(platform::GetSetting(QStringLiteral("DefaultLocation")).toString(), QStringLiteral("9"));
}

} // namespace
