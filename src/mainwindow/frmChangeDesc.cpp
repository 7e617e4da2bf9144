#include "mainwindow/frmChangeDesc.h"

#include <QStringList>

INV_REGISTER_WINDOW(frmChangeDesc)

frmChangeDesc::frmChangeDesc(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
}

QString frmChangeDesc::templateText()
{
    return QStringList{QStringLiteral("FDA Reg. No:"), QStringLiteral("Manufacturer:"), QStringLiteral("Brand:"),
                       QStringLiteral("Place of Origin:"), QStringLiteral("Importer:"), QStringLiteral("Shelf-life:"),
                       QStringLiteral("Packaging:"), QStringLiteral("Packaging:"), QStringLiteral("D.O.M.:"),
                       QStringLiteral("D.O.E.:")}
        .join(QLatin1Char('\n'));
}

void frmChangeDesc::Form_Load()
{
    line(100);
    m_ok = false;
    // Texts saved with CR LF line ends show as lines of the box.
    txtDescription->setPlainText(QString(m_description).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    txtDescription->document()->setModified(false);
    txtDescription->setFocus();
}

void frmChangeDesc::cmdTemplate_Click()
{
    txtDescription->textCursor().insertText(templateText());
    txtDescription->setFocus();
}

void frmChangeDesc::cmdOK_Click()
{
    m_ok = true;
    // An untouched text goes back exactly as it came.
    if (txtDescription->document()->isModified()) m_description = txtDescription->toPlainText();
    accept();
}

void frmChangeDesc::cmdCancel_Click()
{
    reject();
}
