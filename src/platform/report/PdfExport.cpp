#include "AppError.h"
#include "report/Errors.h"
#include "report/Export.h"
#include "report/Report.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace report {

void writePdf(Report& report, const QString& path)
{
    const Document& doc = report.document();
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageLayout(doc.layout);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Inventory"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("The file %1 could not be written.").arg(path));
    paintPages(painter, writer, doc, 0, int(doc.pages.size()) - 1);
    if (!painter.end() || !QFileInfo(path).isFile())
        throw AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("The file %1 could not be written.").arg(path));
}

} // namespace report
