#pragma once
// The target-location picker of a line received into another item code: the active locations
// that stock the target code (Transcode). OK hands back the chosen location's ID and name and
// accepts; it is disabled while the list is empty. Only listed locations can be chosen; closing
// the window hands back nothing.
#include "ui/Window.h"
#include "ui_frmLocationSelector.h"

#include <QDialog>

class frmLocationSelector : public QDialog, public ui::Window, public Ui::frmLocationSelector {
    Q_OBJECT
    Q_PROPERTY(QString Transcode MEMBER Transcode)
    Q_PROPERTY(QString TargetLocationID MEMBER TargetLocationID)
    Q_PROPERTY(QString TargetLocationName MEMBER TargetLocationName)
    Q_PROPERTY(QString DefaultLoc MEMBER DefaultLoc)
public:
    explicit frmLocationSelector(QWidget* parent = nullptr);

    QString Transcode;
    QString TargetLocationID;
    QString TargetLocationName;
    QString DefaultLoc;   // kept for openers that set it

public slots:
    void Form_Load();
    void Command1_Click();
};
