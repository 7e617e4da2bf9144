#pragma once
// Antibiotic classes (tbInvAntibioticClass) with their return policy (a flag and a number of
// days), kept while switch 108 is on.
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildAntibioticClassification.h"

class frmBuildAntibioticClassification : public masters::MaintenanceWindow, public Ui::frmBuildAntibioticClassification {
    Q_OBJECT
public:
    explicit frmBuildAntibioticClassification(QWidget* parent = nullptr);

public slots:
    void chkReturnPolicy_Click();

protected:
    void formLoaded() override;
    void newRecord() override;
    bool loadRecord(const QString& code) override;
    bool validate() override;
    std::optional<Refusal> save(db::Connection& c) override;

private:
    // The days box follows the check box: open while ticked, "0" and closed otherwise.
    void applyPolicy();
    // The days as read and as their box showed them: another program may have stored days this
    // box would refuse, and a save that leaves the box as shown writes them back unchanged.
    double m_loadedDays = 0;
    int m_daysLength = 3;   // what the box takes when typed
    QString m_loadedDaysText;
    bool daysAsLoaded() const;
};
