#pragma once
// "System Settings": the hospital profile's ordering, pricing and conversion options, the default
// signatories of receiving documents, the client mark-up (site ZOLKIVAR) and this workstation's
// settings. Save checks the boxes again, writes the database in one transaction with its log line,
// then the program-wide values and the settings file, and closes; Cancel writes nothing.
#include "ui/Window.h"
#include "ui_frmOptions.h"

#include <QDialog>
#include <QHash>
#include <QPair>
#include <QString>

class frmOptions : public QDialog, public ui::Window, public Ui::frmOptions {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    QCheckBox* chkSched[7];

public slots:
    void Form_Load();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdRO_Click();
    void cmdVO_Click();
    void txtRO_GotFocus();
    void txtVO_GotFocus();
    void txtRO_KeyPress(int& KeyAscii);
    void txtVO_KeyPress(int& KeyAscii);
    void txtRO_Validate(bool& Cancel);
    void txtVO_Validate(bool& Cancel);
    void txtDelivery_Validate(bool& Cancel);
    void txtSSL_Validate(bool& Cancel);
    void txtPIRELDA_Validate(bool& Cancel);
    void txtMarkupIn_Validate(bool& Cancel);
    void txtMarkupOut_Validate(bool& Cancel);
    void txtRoundInPatient_Validate(bool& Cancel);
    void txtRoundOutPatient_Validate(bool& Cancel);
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);

private:
    // How the look-up of an officer's box ended: the ID typed found at once, an officer chosen in
    // the user picker, or neither.
    enum class OfficerLookUp { Found, Picked, None };
    OfficerLookUp pickOfficer(QLineEdit* box, QLabel* name);
    void officerLeft(QLineEdit* box, QLabel* name, bool& Cancel);
    // Enter in an officer's box: the look-up of "...", then the focus moves on as Enter moves it
    // when the ID was found at once; a chosen officer's focus is "..."'s own.
    void officerEnter(QLineEdit* box, QLabel* name, QWidget* afterPick);
    bool checkMarkup(QLineEdit* box);
    bool checkRounding(QLineEdit* box);
    bool checkNumber(QLineEdit* box, const QString& caption);
    bool pireldaShown() const;
    // Whether a box still shows the text it was loaded with.
    bool untouched(QLineEdit* box) const;
    // A two-decimal amount of the profile: the value as loaded while its box shows the loaded
    // text, else the typed number to two decimals.
    double typedOrLoaded(QLineEdit* box) const;

    QHash<QLineEdit*, QPair<QString, double>> m_loaded;
    QString m_loadedLocation;   // the default location the box was preset to
    QHash<QLineEdit*, QString> m_officerId;   // the officer's ID whose name the label shows
};
