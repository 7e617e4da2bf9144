#pragma once
// The main window: sub-windows in its work area, menus by rights and switches, status bar.
#include "ui/Window.h"
#include "ui_frmInvMain.h"

#include <QLockFile>
#include <QMainWindow>
#include <memory>

class QLabel;

class frmInvMain : public QMainWindow, public ui::Window, public Ui::frmInvMain {
    Q_OBJECT
public:
    explicit frmInvMain(QWidget* parent = nullptr);
    ~frmInvMain() override;

    // Creates, loads and shows the one main window; a failing load ends the program.
    static void showMain();
    static frmInvMain* instance();

    // Status bar panels: the user, the server, the client site.
    QLabel* lblUser;
    QLabel* lblServer;
    QLabel* lblClient;

public slots:
    void Form_Load();
    void Form_QueryUnload(int& Cancel);
    void Form_Unload();

private:
    std::unique_ptr<QLockFile> m_instanceLock;
};
