#pragma once
// "Inventory Request" / "Inventory Return": the pending requests (or returns) asked of the user's
// locations, with the lines of the highlighted one. The opener sets isRequest before the load and
// reads DocumentNumber afterwards: the chosen request's number, empty when none was chosen.
#include "ui/Window.h"
#include "ui_frmProcessRequest.h"

#include <QDialog>

class frmProcessRequest : public QDialog, public ui::Window, public Ui::frmProcessRequest {
    Q_OBJECT
    Q_PROPERTY(bool isRequest MEMBER m_isRequest)
    Q_PROPERTY(QString DocumentNumber MEMBER m_documentNumber)
public:
    explicit frmProcessRequest(QWidget* parent = nullptr);

    void loadDetails();

public slots:
    void Form_Load();
    void txtSearch_Change();
    void cbLocations_Change();
    void grdListing_Click();
    void grdListing_DblClick();
    void cmdProcess_Click();
    void cmdCancel_Click();

private:
    void LoadSourceLocations();
    void LoadRequestList();
    void FormatListGrid();
    void FormatDetailsGrid();
    QString currentDocument() const;

    bool m_isRequest = true;
    QString m_documentNumber;
    bool m_loading = false;
};
