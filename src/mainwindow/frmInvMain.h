#pragma once
// The main window: the frame in whose work area the registers and entry windows open, with the
// menus of MenuTable, the toolbar, the alert band and the status bar. Its load finishes the start
// (single instance, user log, workstation settings, switches, rights, menu visibility, alerts,
// status bar, caption); its unload writes the logout line.
#include "mainwindow/MenuTable.h"
#include "mainwindow/WindowCommands.h"
#include "ui/Window.h"
#include "ui_frmInvMain.h"

#include <QHash>
#include <QSet>
#include <QLockFile>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <utility>

class AlertButton;
class QLabel;
class QTimer;

class frmInvMain : public QMainWindow, public ui::Window, public Ui::frmInvMain {
    Q_OBJECT
public:
    explicit frmInvMain(QWidget* parent = nullptr);
    ~frmInvMain() override;

    // Creates, loads and shows the one main window; a failing load ends the program.
    static void showMain();
    static frmInvMain* instance();

    // The list windows (purchase orders, requisitions, receiving reports, stock card,
    // withdrawals) fill the work area each time they are activated.
    static void fitToClientArea(QWidget* window);
    // "Inventory System" and " v" with the version's major, minor and revision numbers.
    static QString captionWithVersion(const QString& caption, const QString& version);

    // Status bar panels, in order.
    QLabel* lblUser;     // five blanks and the user's name
    QLabel* lblServer;
    QLabel* lblClient;
    QLabel* lblDate;
    QLabel* lblTime;
    QLabel* lblCaps;
    QLabel* lblNum;
    QLabel* lblIns;

    // The alert band on the toolbar, left to right.
    AlertButton* cmdForOrder;
    AlertButton* cmdExpiring;
    AlertButton* cmdPurchaseRequest;
    AlertButton* cmdInventoryRequest;
    AlertButton* cmdInventoryReturn;

    // The alert timers.
    QTimer* tmrPurchaseRequest;
    QTimer* tmrPurchaseRequestCheck;
    QTimer* tmrInventoryRequest;
    QTimer* tmrInventoryRequestCheck;
    QTimer* tmrInventoryReturnCheck;
    QTimer* tmrChkForOrder;
    QTimer* tmrPromptForOrder;
    QTimer* tmrExpire;
    QTimer* tmrExpireBlink;

    // A menu item's action, a toolbar button by its key ("RIV", "StockCard", ...).
    QAction* menuAction(const QString& name) const;
    QAction* toolbarButton(const QString& key) const;

    mainwindow::WindowCommands& windows() { return *m_windows; }

    // Runs an item's command as choosing it does: under its own handler's name, so a failure
    // shows the box naming it and the program goes on.
    void dispatch(const menu::Item& item);
    // Opens a window for a command; the not-built notice names the item.
    mainwindow::WindowCommands::Outcome open(const mainwindow::OpenWindow& command, const menu::Item& item,
                                             const std::function<void(QWidget*, int)>& after = {});

    // Rights: Enabled of menu items and buttons by the user rights, Visible of the report items
    // and the stock-card button by the report rights.
    void GetMenuRights();
    void GetReportRights();

    // The commands that are more than opening a window.
    void Exit();
    void PrinterSetup();
    void UserSettings(const menu::Item& item);
    void UpdateStockCardBalance(const menu::Item& item, bool perLocation);
    void PrintItemMonitoringPerItem(const menu::Item& item);
    void PrintInventoryListPerLocation(const menu::Item& item);
    void PrintKitItems();
    void PrintPriceListAll();
    void PrintItemClassification();

    // The printer "Printer Setup" chose for this session's prints; empty for the default.
    static QString sessionPrinter();
    // Prints that name no printer go to this one until the main window closes.
    static void useSessionPrinter(const QString& printerName);

public slots:
    void Form_Load();
    void Form_QueryUnload(int& Cancel);
    void Form_Unload();

    void tmrPurchaseRequest_Timer();
    void tmrPurchaseRequestCheck_Timer();
    void tmrInventoryRequest_Timer();
    void tmrInventoryRequestCheck_Timer();
    void tmrInventoryReturnCheck_Timer();
    void tmrChkForOrder_Timer();
    void tmrPromptForOrder_Timer();
    void tmrExpire_Timer();
    void tmrExpireBlink_Timer();

    void cmdPurchaseRequest_Click();
    void cmdInventoryRequest_Click();
    void cmdForOrder_Click();
    void cmdExpiring_Click();

private:
    void buildMenus();
    void buildToolbar();
    void buildAlerts();
    void buildStatusBar();
    void Toolbar1_ButtonClick(QAction* button);
    void readWorkstationSettings();
    void setItem(const char* name, bool visible);
    void enableItem(const char* name, bool enabled);
    // The visibility rules of the load, in the load's order.
    void visibilityFirstGroup();
    void visibilityAfterRequests();
    void visibilityBySite();
    void visibilityBySwitch();
    void visibilityByProfile();
    // The alert set-up of the load.
    void armRequestAlerts();
    void armPurchaseRequestAlert();
    void armStockAlerts();
    void showInventoryRequestBlink();
    static bool atSiteQEF();
    // One poll's answer: empty when it failed (which changes nothing).
    std::optional<bool> poll(const QString& name, const std::function<bool()>& query);
    void printAlertReport(const QString& file, const QString& caption, bool expiring);
    // The workstation's default location as the request poll reads it ("%" when none is stored).
    QString requestLocation();

    std::unique_ptr<mainwindow::WindowCommands> m_windows;
    std::unique_ptr<QLockFile> m_instanceLock;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QAction*> m_buttons;
    QTimer* m_clock = nullptr;
    bool m_requestsPending = false;
    bool m_returnsPending = false;
    // The request poll's location with the settings file's time and size it was read at.
    QString m_settingsFile;
    std::optional<std::pair<QString, QString>> m_requestLocation;
    QSet<QString> m_failingPolls;   // one box when the first poll fails, none while any still fails
};
