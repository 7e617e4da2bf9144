#pragma once
// The location maintenance window: every stock room, ward, pharmacy and department of
// tbInvLocation with its division, types, prefixes, mark-up, stock-level days and the site's and
// switches' own fields. A location is read through clsLocation; its save is one transaction: the
// name check, the record's write, the creator's link to a new location, the columns the record
// does not hold, the recompute of the location's selling prices under switch 113 and the log
// line. The division, section and section head are looked up while a box is left or through
// their pickers, never while a location loads; what does not resolve is refused at the save.
#include "masters/codetables/MaintenanceWindow.h"
#include "masters/locations/frmDivision.h"
#include "ui_frmBuildLocation.h"

#include <QHash>
#include <QPointer>

class frmBuildLocation : public masters::MaintenanceWindow, public Ui::frmBuildLocation {
    Q_OBJECT
public:
    explicit frmBuildLocation(QWidget* parent = nullptr);
    ~frmBuildLocation() override;
    bool canWrite() const override;

    // The division picker open for this window, if any.
    frmDivision* divisionPicker() const { return m_division; }
    // The list-cost flag of the location last loaded (switch 113).
    bool loadedListCost() const { return m_loadedListCost; }

public slots:
    void Form_Unload();
    void cmdDiv_Click();
    void txtDivision_KeyPress(int& KeyAscii);
    void txtDivision_Change();
    void txtDivision_Validate(bool& Cancel);
    void cmdReq_Click();
    void txtReq_GotFocus();
    void txtReq_Validate(bool& Cancel);
    void txtSectionID_Validate(bool& Cancel);
    void txtCeilingDays_Validate(bool& Cancel);
    void txtFloorDays_Validate(bool& Cancel);
    void chckMedicine_Click();
    void chckSupply_Click();

protected:
    db::Rows listRows(db::Connection& c, const QString& search, bool inactive, bool byCode) override;
    QStringList listCaptions() const override;
    void formLoaded() override;
    void pageChanged(bool editing) override;
    QList<const QWidget*> ownEnterBoxes() const override { return {txtDivision}; }
    void newRecord() override;
    bool loadRecord(const QString& code) override;
    bool validate() override;
    std::optional<Refusal> save(db::Connection& c) override;

private:
    void loadLocationType();
    void loadBusinessType();
    // The edit page filled from the location of that code (False: no such location).
    bool loadLocationDetails(const QString& code);
    // True when another location already has the name typed: the save stops.
    bool ValidateLocations(db::Connection& c);
    // The active types, and a retired one a location still names.
    void offerTypes(ui::DataCombo* box, const db::Rows& active, const std::optional<db::Row>& current, const char* key,
                    const char* description);
    void openDivisionPicker(const QString& text);
    void closeDivisionPicker();
    bool lookUpDivision();
    // The lookups of the section head and the section: what is not found opens the picker. A
    // loaded location looks up only a box that holds something; a box left empty is looked up too.
    void lookUpSectionHead(bool whenEmpty);
    void lookUpSection(bool whenEmpty);
    QString pickEmployee(const QString& searchString);
    // A day box at site KWZT: its refusal, or empty; a negative number becomes "0".
    QString checkDays(QLineEdit* box, const QString& refusal);
    bool refuse(const QString& text, QWidget* focus, bool asError = false);

    db::Rows m_locationTypes;
    db::Rows m_businessTypes;
    bool m_requestColumn = false;
    bool m_loadedListCost = false;
    bool m_loadedPharmaceutical = false;   // the one box of both flags, as the page was filled
    // Switches 112 to 115 as read when the edit page was filled: the save writes the columns the
    // page showed then, even when a switch has changed on another workstation since.
    QHash<QString, bool> m_pageSwitches;
    void readPageSwitches();
    bool pageSwitch(const char* key) const { return m_pageSwitches.value(QLatin1String(key)); }
    bool m_listCostBasis = false;
    QPointer<frmDivision> m_division;
    int m_editSession = 0;
};
