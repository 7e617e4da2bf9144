#pragma once
// The supplier maintenance window: the suppliers of tbInvSupplier with their type, status,
// address and payment terms, kept through clsSupplier. A save is one transaction with its one
// log line. The terms are looked up when their box is left or through "..."; a supplier keeps
// terms retired since they were chosen.
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildSupplier.h"

class frmBuildSupplier : public masters::MaintenanceWindow, public Ui::frmBuildSupplier {
    Q_OBJECT
public:
    explicit frmBuildSupplier(QWidget* parent = nullptr);
    bool canWrite() const override;

public slots:
    void Command1_Click();
    void txtTermCode_Validate(bool& Cancel);

protected:
    db::Rows listRows(db::Connection& c, const QString& search, bool inactive, bool byCode) override;
    QStringList listCaptions() const override;
    void formLoaded() override;
    void newRecord() override;
    bool loadRecord(const QString& code) override;
    bool validate() override;
    std::optional<Refusal> save(db::Connection& c) override;

private:
    bool refuse(const QString& text, QWidget* focus);
    QString m_loadedTerms;   // the terms code the supplier had when it was opened
    // Switch 80 as read when the edit page was filled: the PDEA number is written only when the
    // page showed it then, so a switch turned on since never writes the empty box.
    bool m_pdeaShown = false;
};
