#pragma once
// The main window: sub-windows in its work area, menus by rights and switches, status bar.
#include <QLockFile>
#include <QMainWindow>
#include <memory>

class QMdiArea;
class QLabel;

class frmInvMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmInvMain(QWidget* parent = nullptr);
    ~frmInvMain() override;

    // Creates, loads and shows the one main window; a failing load ends the program.
    static void showMain();
    static frmInvMain* instance();

    QMdiArea* mdiArea;
    QLabel* lblUser;
    QLabel* lblServer;
    QLabel* lblClient;

    void Form_Load();
    void Form_Unload();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<QLockFile> m_instanceLock;
    bool m_unloaded = false;
};
