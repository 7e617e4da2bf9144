/*
 * Puts recording dialogs in place of the windows behind the menu commands, so that a test can
 * trigger a menu action and check what was handed over. SetUp swaps a factory for each listed name
 * into the ui::windows registry and keeps the real one in a map; a factory call makes a
 * FakeWindow, gives it the hook left for that name and lists it in created. Form_Load then copies
 * the declared values into seen and runs the hook, and the test finds the window by its object
 * name. TearDown closes the main window, then the modeless ones, and restores the real factories
 * before the base fixture ends.
 */
#pragma once
// Stand-ins for the windows the main window's commands open: each declares every value a command
// may hand over and has every control a command may show, hide or disable, and records what its
// load saw. The fixture registers them under the real windows' names for the time of a test and
// opens the main window.
#include "mainwindow/frmInvMain.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QMetaProperty>
#include <QVBoxLayout>
#include <functional>

namespace mainwindowtest {

// One class serves for all the names because it declares the union of their values as Qt
// properties, which can be written and read by name through the meta-object. A value not declared
// here would, if set with setProperty, become a dynamic property, and Form_Load does not visit
// those, so a new value needs both a member and a Q_PROPERTY line.
class FakeWindow : public QDialog, public ui::Window {
    Q_OBJECT
    Q_PROPERTY(QVariant ReportType MEMBER ReportType)
    Q_PROPERTY(QVariant WhatReport MEMBER WhatReport)
    Q_PROPERTY(QVariant Overstock MEMBER Overstock)
    Q_PROPERTY(QVariant ReportOption MEMBER ReportOption)
    Q_PROPERTY(QVariant ExpiredType MEMBER ExpiredType)
    Q_PROPERTY(QVariant SummaryCode MEMBER SummaryCode)
    Q_PROPERTY(QVariant PU_Type MEMBER PU_Type)
    Q_PROPERTY(QVariant UpdateInOut MEMBER UpdateInOut)
    Q_PROPERTY(QVariant TransType MEMBER TransType)
    Q_PROPERTY(QVariant InOrOut MEMBER InOrOut)
    Q_PROPERTY(QVariant BuildFileType MEMBER BuildFileType)
    Q_PROPERTY(QVariant isKitCostReport MEMBER isKitCostReport)
    Q_PROPERTY(QVariant ListType MEMBER ListType)
    Q_PROPERTY(QVariant ItemType MEMBER ItemType)
    Q_PROPERTY(QVariant FormCaption MEMBER FormCaption)
    Q_PROPERTY(QVariant LocationID MEMBER LocationID)
    Q_PROPERTY(QDateTime StartDate MEMBER StartDate)
    Q_PROPERTY(QDateTime EndDate MEMBER EndDate)
    Q_PROPERTY(QDateTime StartTime MEMBER StartTime)
    Q_PROPERTY(QDateTime EndTime MEMBER EndTime)
public:
    // A default QVariant is invalid, which tells a value no command set from one set to 0 or to an
    // empty text.
    QVariant ReportType, WhatReport, Overstock, ReportOption, ExpiredType, SummaryCode, PU_Type, UpdateInOut, TransType, InOrOut,
        BuildFileType, isKitCostReport, ListType, ItemType, FormCaption, LocationID;
    // These are typed as QDateTime, so an unset one still reads as a valid QVariant holding an
    // invalid date; Form_Load has a second condition for that.
    QDateTime StartDate, EndDate, StartTime, EndTime;

    // Every control a command of the main window names.
    static QStringList controlNames()
    {
        return {QStringLiteral("Label1_0"), QStringLiteral("Label1_2"), QStringLiteral("Label1_3"), QStringLiteral("Label5"),
                QStringLiteral("cboLocation"), QStringLiteral("lblLocation"), QStringLiteral("cboClassification"),
                QStringLiteral("lblClassification"), QStringLiteral("chkAll"), QStringLiteral("chkNegative"),
                QStringLiteral("dtpReportDate"), QStringLiteral("dtEndDate"), QStringLiteral("Frame1"), QStringLiteral("cboTargetLocation"),
                QStringLiteral("cboTransType"), QStringLiteral("frmIncludes"), QStringLiteral("cmdProceed"), QStringLiteral("chkRRShort"),
                QStringLiteral("chkPrintLotNumber")};
    }

    explicit FakeWindow(const QString& name) : ui::Window(this)
    {
        // last() and made() match on this object name, so it must equal the name the factory was
        // registered under.
        setObjectName(name);
        setWindowTitle(name);
        setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(this);
        for (const QString& c : controlNames()) {
            // A plain QWidget is enough to be shown, hidden or disabled by name; looking one up as
            // a more specific type finds nothing.
            auto* w = new QWidget(this);
            w->setObjectName(c);
            layout->addWidget(w);
        }
        wireHandlers();
    }

    // What the load saw of every value.
    QVariantMap seen;
    // Counts the runs of Form_Load: 0 means the window was made but not loaded.
    int loads = 0;
    // Run by the load (a test makes the window fail or change its values).
    std::function<void(FakeWindow&)> onLoad;

    // Null for a name that is not among the children, so a control a command newly touches must be
    // added to controlNames().
    QWidget* control(const QString& name) const { return findChild<QWidget*>(name); }

public slots:
    void Form_Load()
    {
        ++loads;
        // Starting at propertyOffset() leaves out what QDialog and its bases declare, such as
        // objectName and windowTitle.
        for (int i = metaObject()->propertyOffset(); i < metaObject()->propertyCount(); ++i) {
            const QMetaProperty p = metaObject()->property(i);
            const QVariant v = p.read(this);
            // Only values that were set get in: an untouched ReportType is an invalid variant, an
            // untouched StartDate a variant with an invalid date. A ReportType of 0 is kept, so a
            // missing key in seen means that nothing was handed over before the load.
            if (v.isValid() && !(v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid())) seen.insert(QLatin1String(p.name()), v);
        }
        // The hook runs after the snapshot, so values it changes do not show in seen.
        if (onLoad) onLoad(*this);
    }
};

// The windows the commands open, by name.
inline QStringList commandWindowNames()
{
    // Only names in this list are faked; a window a command opens under another name keeps its
    // registered factory, so a new command window has to be added here.
    return {
        QStringLiteral("frmAPPHeader"), QStringLiteral("frmRequestOrderHeader"), QStringLiteral("frmRIVHeader"), QStringLiteral("frmPOHeader"),
        QStringLiteral("frmPOTrash"), QStringLiteral("frmRRHeader"), QStringLiteral("frmRRAdjust"), QStringLiteral("frmWithdrawHeader"),
        QStringLiteral("frmWithdrawalCorrection"), QStringLiteral("frmTransferItem"), QStringLiteral("frmReqPaymentHeader"),
        QStringLiteral("frmAdjustCount"), QStringLiteral("frmAdjustCreditMemo"), QStringLiteral("frmReverseTransaction"),
        QStringLiteral("frmBuildProduct"), QStringLiteral("frmBuildProductDept"), QStringLiteral("frmBuildLocation"),
        QStringLiteral("frmBuildSupplier"), QStringLiteral("frmBuildClassification"), QStringLiteral("frmSocializeRoomRates"),
        QStringLiteral("frmSocializePriceRange"), QStringLiteral("frmBuildTerms"), QStringLiteral("frmBuildUnitOfMeasure"),
        QStringLiteral("frmBuildCategory"), QStringLiteral("frmBuildSubClass"), QStringLiteral("frmGroupType"),
        QStringLiteral("frmBuildLocationType"), QStringLiteral("frmBuildBusinessType"), QStringLiteral("frmBuildAntibioticClassification"),
        QStringLiteral("frmBuildDivision"), QStringLiteral("frmBuildFile"), QStringLiteral("frmBuildPrescription"), QStringLiteral("frmCardType"),
        QStringLiteral("frmCardDiscountedItems"), QStringLiteral("frmBuildKit"), QStringLiteral("frmBuildKitItems"),
        QStringLiteral("frmKitAssembly"), QStringLiteral("frmUpdateSellingPrice"), QStringLiteral("frmUpdateHMOSellingPrice"),
        QStringLiteral("frmRecompute"), QStringLiteral("frmAdjustBalance"), QStringLiteral("frmAdjustBalanceLocation"),
        QStringLiteral("frmOptions"), QStringLiteral("frmQuery"), QStringLiteral("frmUserSettings"), QStringLiteral("frmStockCard"),
        QStringLiteral("frmMasterInvList"), QStringLiteral("frmMasterInvConsolidated"), QStringLiteral("frmMasterInvListBIR"),
        QStringLiteral("frmMasterInvListFormulary"), QStringLiteral("frmMasterInvListForDate"), QStringLiteral("frmPurchaseLedger_Item"),
        QStringLiteral("frmAuditTrail"), QStringLiteral("frmRandomPhysicalCountList"), QStringLiteral("frmIssuanceTransType"),
        QStringLiteral("frmPurchaseLedger_Supplier"), QStringLiteral("frmDateRange"), QStringLiteral("frmPurchaseLedger"),
        QStringLiteral("frmIssuance"), QStringLiteral("frmPurchaseSubsidiarybyLocation"), QStringLiteral("frmMonitor"),
        QStringLiteral("frmFormulary"), QStringLiteral("frmIssuancesTabular"), QStringLiteral("frmPriceList"), QStringLiteral("frmExpiringDrugs"),
        QStringLiteral("frmReportRangeDate"), QStringLiteral("frmConsolidated"), QStringLiteral("frmPrintInvoice"), QStringLiteral("frmPrintMRIS"),
        QStringLiteral("frmPriceIncreaseProoflistFromMaster"), QStringLiteral("frmProofList"), QStringLiteral("frmMasterInvListDate"),
        QStringLiteral("frmCorrectionReport"), QStringLiteral("frmPRQuery"), QStringLiteral("frmSumofPoandPr"), QStringLiteral("frmDohReportXML"),
        QStringLiteral("frmConsolidatedClassification"), QStringLiteral("frmSummaryMasterInvList"), QStringLiteral("frmCriticalStock"),
        QStringLiteral("frmPOReport"), QStringLiteral("frmSelectLocation"), QStringLiteral("frmSelectReportRangeLocation"),
    };
}

// The fixture: the fakes registered, a main window loaded for the logged-in user.
class MainWindowTest : public testsupport::DbTest {
protected:
    // The main window is not opened here, which leaves a test free to set rights, switches and the
    // site, or to call useReal, before openMain() runs the load.
    void SetUp() override
    {
        DbTest::SetUp();
        for (const QString& name : commandWindowNames()) {
            m_real.insert(name, ui::windows::take(name));
            // The factory captures the fixture, so it must leave the registry before the fixture
            // dies; TearDown sees to that. The hook is looked up when a window is made, so
            // whenLoaded also works after SetUp but does not reach windows that already exist.
            ui::windows::add(name, [this, name]() -> QWidget* {
                auto* w = new FakeWindow(name);
                if (m_onLoad.contains(name)) w->onLoad = m_onLoad.value(name);
                created.append(w);
                return w;
            });
        }
        // Tests start as a login of department 4; those that log in again set the code again where
        // it matters.
        modInventory::gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
    }
    void TearDown() override
    {
        if (frmInvMain* w = frmInvMain::instance()) {
            w->close();
            QApplication::processEvents();
        }
        for (QWidget* w : ui.modelessShown()) w->close();
        // processEvents() does not deliver deferred deletions outside a running event loop, so
        // they are sent explicitly, while the fixture the windows were made for still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The fake goes out first, then the real factory goes back. A name that had no factory
        // before SetUp has an empty one in the map and stays unregistered, as it was.
        for (auto it = m_real.cbegin(); it != m_real.cend(); ++it) {
            ui::windows::take(it.key());
            if (it.value()) ui::windows::add(it.key(), it.value());
        }
        DbTest::TearDown();
    }

    // The real window of that name instead of its fake, for a test that drives it.
    void useReal(const QString& name)
    {
        // Works for names from commandWindowNames() only, since m_real has no entry for others and
        // nothing would be put back. Repeated calls for one name are harmless because m_real keeps
        // its copy.
        ui::windows::take(name);
        if (m_real.value(name)) ui::windows::add(name, m_real.value(name));
    }

    // Loads and shows the main window as the start does.
    frmInvMain& openMain()
    {
        frmInvMain::showMain();
        frmInvMain* w = frmInvMain::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    frmInvMain& main() { return *frmInvMain::instance(); }
    QAction* item(const char* name) { return main().menuAction(QLatin1String(name)); }
    // Chooses a menu item as the user does.
    void choose(const char* name)
    {
        // QAction::trigger() does nothing on an action that was explicitly disabled, so a test
        // must set the right that enables the item first. The ASSERT leaves only this helper, not
        // the calling test.
        QAction* a = item(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // The last window made for that name, or null.
    FakeWindow* last(const QString& name) const
    {
        // Searches from the newest entry backwards and passes over windows already deleted, whose
        // pointers are null.
        for (auto it = created.crbegin(); it != created.crend(); ++it)
            if (*it && (*it)->objectName() == name) return it->data();
        return nullptr;
    }
    // Counts the windows still alive, not all that were ever made: one that was closed and deleted
    // drops out.
    int made(const QString& name) const
    {
        int n = 0;
        for (const auto& w : created)
            if (w && w->objectName() == name) ++n;
        return n;
    }
    // What the next windows of that name do while they load.
    void whenLoaded(const QString& name, std::function<void(FakeWindow&)> f) { m_onLoad.insert(name, std::move(f)); }
    // A rights row for the test user.
    void grant(const QString& table, const QStringList& rights)
    {
        // Each call inserts a new row with 1 in the named columns. TESTER is the id the tests log
        // in with, so the row belongs to the current user.
        QVariantMap row{{QStringLiteral("UserID"), QStringLiteral("TESTER")}};
        for (const QString& r : rights) row.insert(r, 1);
        insertRow(table, row);
    }

    // In order of making. The list owns nothing; a QPointer turns null when its window is deleted.
    QList<QPointer<FakeWindow>> created;

private:
    QMap<QString, ui::windows::Factory> m_real;
    // A hook stays for every later window of its name until another replaces it.
    QMap<QString, std::function<void(FakeWindow&)>> m_onLoad;
};

} // namespace mainwindowtest
