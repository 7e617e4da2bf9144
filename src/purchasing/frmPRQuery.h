#pragma once
// The requisition query: the requisition lines of a location over a period, narrowed by a search
// text, each coloured by how far it has come (no order, ordered, back order, complete), and the
// same selection printed. Reads only.
#include "ui/Window.h"
#include "ui_frmPRQuery.h"

#include <QWidget>

class frmPRQuery : public QWidget, public ui::Window, public Ui::frmPRQuery {
    Q_OBJECT
public:
    explicit frmPRQuery(QWidget* parent = nullptr);

    // The location queried: the last one accepted.
    QString queryLocation() const { return cboLocation->Tag(); }

public slots:
    void Form_Load();
    void cboLocation_Change();
    void dpStart_Change();
    void dpEnd_Change();
    void txtSearch_GotFocus();
    void txtSearch_KeyDown(int& KeyCode, int Shift);
    void txtSearch_KeyPress(int& KeyAscii);
    void cmdSearch_Click();
    void cmdPrint_Click();
    void cmdClose_Click();

private:
    // Runs the query; asked: by the user (a reversed period is said), else on a change.
    void query(bool asked);
    bool m_loading = false;
};
