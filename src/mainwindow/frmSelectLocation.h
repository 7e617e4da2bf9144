#pragma once
// The location picker of a report command: ShowDialog shows it modally with the command's caption
// and hands the chosen active location back. Only OK accepts; Cancel and the close box leave the
// caller's values as they were.
#include "mainwindow/LocationPickerHalf.h"
#include "ui/Window.h"
#include "ui_frmSelectLocation.h"

#include <QDialog>

class frmSelectLocation : public QDialog, public ui::Window, public Ui::frmSelectLocation, public mainwindow::LocationPickerHalf {
    Q_OBJECT
    // What a menu command sets before the load and reads after the modal showing (Accepted: chosen).
    Q_PROPERTY(QString FormCaption MEMBER m_caption)
    Q_PROPERTY(QString LocationID READ LocationID)
public:
    explicit frmSelectLocation(QWidget* parent = nullptr);

    // True when the user chose a location with OK; LocationID then holds its ID.
    bool ShowDialog(const QString& FormCaption, QString& LocationID);

public slots:
    void Form_Load();
    void cmbLocation_Change();
    void cmdOK_Click();
    void cmdCancel_Click();
};
