#pragma once
// The request-order register "Request Order": the request orders of a month, from which they are
// opened, printed, posted or unposted and deleted. Each action re-reads the order in its one
// conditional statement, so an order another workstation changed meanwhile is said and reloaded.
#include "ui/Window.h"
#include "ui_frmRequestOrderHeader.h"

#include <QDialog>

class frmRequestOrderHeader : public QDialog, public ui::Window, public Ui::frmRequestOrderHeader {
    Q_OBJECT
public:
    explicit frmRequestOrderHeader(QWidget* parent = nullptr);

    enum Column { colSwatch, colNumber, colSource, colTarget, colTotal, colPosted, colCount };
    QPushButton* cmdOptions[7] = {};

    void LoadList();
    void RefreshList() { LoadList(); }
    QString currentOrder() const;

public slots:
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();
    void dpDate_Change();
    void txtSearchRIV_KeyPress(int& KeyAscii);
    void flexMSHHeader_DblClick();
    void flexMSHHeader_KeyPress(int& KeyAscii);
    void cmdOptions_Click(int Index);

private:
    void openDetails(const QString& order);
    void postOrUnpost(const QString& order);
    void deleteOrder(const QString& order);
    bool m_activated = false;
};
