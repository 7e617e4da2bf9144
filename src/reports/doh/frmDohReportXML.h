#pragma once
// The health department's stock file: the figures of a period written to doh_d_bal.xml in the
// user's documents folder, for the hospital to upload.
#include "ui/Window.h"
#include "ui_frmDohReportXML.h"

#include <QDialog>

class frmDohReportXML : public QDialog, public ui::Window, public Ui::frmDohReportXML {
    Q_OBJECT
public:
    explicit frmDohReportXML(QWidget* parent = nullptr);
    // The file the last run wrote (tests read it).
    QString writtenFile() const { return m_written; }

public slots:
    void Form_Load();
    void Command1_Click();

private:
    QString m_written;
};
