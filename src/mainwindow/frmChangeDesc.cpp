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
        .join(QLatin1String("\r\n"));
}

namespace {
// The box holds lines; the text handed back ends each with CR LF, as the lines are stored.
QString withCrLf(const QString& boxText)
{
    return QString(boxText).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}
QString inBox(const QString& text)
{
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
} // namespace

void frmChangeDesc::Form_Load()
{
    line(100);
    m_ok = false;
    // Texts saved with CR LF line ends show as lines of the box.
    txtDescription->setPlainText(inBox(m_description));
    txtDescription->document()->setModified(false);
    txtDescription->setFocus();
}

void frmChangeDesc::cmdTemplate_Click()
{
    txtDescription->textCursor().insertText(inBox(templateText()));
    txtDescription->setFocus();
}

void frmChangeDesc::cmdOK_Click()
{
    m_ok = true;
    // An untouched text goes back exactly as it came.
    if (txtDescription->document()->isModified()) m_description = withCrLf(txtDescription->toPlainText());
    accept();
}

void frmChangeDesc::cmdCancel_Click()
{
    reject();
}
