#pragma once
// The section picker of the location window. preSearch looks a typed ID up without showing the
// window; shown modally, it lists the active sections whose name begins with the search text or
// whose ID is its number, and hands the chosen one back (isOK, SectionID, SectionName).
#include "ui/Window.h"
#include "ui_frmSectionLookUp.h"

#include <QDialog>

class frmSectionLookUp : public QDialog, public ui::Window, public Ui::frmSectionLookUp {
    Q_OBJECT
    Q_PROPERTY(QString strSearch MEMBER strSearch)
    Q_PROPERTY(bool isOK MEMBER isOK)
    Q_PROPERTY(QString SectionID MEMBER SectionID)
    Q_PROPERTY(QString SectionName MEMBER SectionName)
public:
    explicit frmSectionLookUp(QWidget* parent = nullptr);

    QString strSearch;
    bool isOK = false;
    QString SectionID;
    QString SectionName;

    // The section of the ID that strSearch starts with, active or not: True and SectionID and
    // SectionName set; False and both empty.
    bool preSearch();

    // cmdOptions(0) "&Cancel", cmdOptions(1) "&Select"
    QPushButton* cmdOptions[2];

public slots:
    void Form_Load();
    void cmdSearch_Click();
    void cmdOptions_Click(int Index);
    void fgGrid_DblClick();
    void txtSearch_KeyPress(int& KeyAscii);

private:
    void LoadList();
    bool m_hasRows = false;
};
