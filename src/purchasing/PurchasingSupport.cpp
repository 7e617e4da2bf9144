/*
 * Draws the small pictures and swatches of the purchasing lists and legends, and writes Excel
 * copies of reports. The data-folder export merely picks the folder and passes on to the general
 * one, which exports first and shows its message afterwards.
 */
#include "purchasing/PurchasingSupport.h"

#include "AppError.h"
#include "Settings.h"
#include "report/Report.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

namespace purchasing {

QIcon colourPicture(const QColor& colour)
{
    QPixmap p(14, 14);
    p.fill(colour);
    QPainter painter(&p);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline covers one pixel more than the size given, so 13 by 13 reaches the last
    // row and column of the 14-pixel picture.
    painter.drawRect(0, 0, 13, 13);
    return QIcon(p);
}

QIcon tickPicture(bool ticked)
{
    // One picture per state, drawn at its first request and kept, so filling a long grid does not
    // draw a box for each row.
    static QIcon pictures[2];
    QIcon& picture = pictures[ticked ? 1 : 0];
    if (picture.isNull()) {
        QPixmap p(14, 14);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        QStyleOptionButton box;
        box.rect = QRect(0, 0, 14, 14);
        box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter);
        picture = QIcon(p);
    }
    return picture;
}

void paintSwatch(QLabel* swatch, const QColor& colour)
{
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
}

QString exportExcelCopy(report::Report& report, const QString& folder, const QString& fileName, const QString& named)
{
    const QString path = QDir(folder).filePath(fileName);
    report.exportExcel(path);
    // An empty `named` counts as not given.
    ui::MsgBox(QStringLiteral("Report was successfully exported to ") + (named.isEmpty() ? QDir::toNativeSeparators(path) : named),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Information"));
    return path;
}

QString exportToDataFolder(report::Report& report, const QString& fileName, const QString& named)
{
    return exportExcelCopy(report, platform::dataFolder(), fileName, named);
}

} // namespace purchasing
