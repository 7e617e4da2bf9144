#pragma once
// The description editor of an order line: the caller sets Description, shows it modally, and
// takes Description back when isOK is True.
#include "ui/Window.h"
#include "ui_frmChangeDesc.h"

#include <QDialog>

class frmChangeDesc : public QDialog, public ui::Window, public Ui::frmChangeDesc {
    Q_OBJECT
    // Opened by name from any window: set before the load, read after the modal showing.
    Q_PROPERTY(QString Description READ Description WRITE setDescription)
    Q_PROPERTY(bool isOK READ isOK WRITE setIsOK)
public:
    explicit frmChangeDesc(QWidget* parent = nullptr);

    QString Description() const { return m_description; }
    void setDescription(const QString& text) { m_description = text; }
    bool isOK() const { return m_ok; }
    void setIsOK(bool ok) { m_ok = ok; }

    // The product-registration labels "Add template" inserts, ended by CR LF but the last.
    static QString templateText();

public slots:
    void Form_Load();
    void cmdTemplate_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QString m_description;
    bool m_ok = false;
};
