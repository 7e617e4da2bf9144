#include "BarePdf.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// A PDF file written by hand: objects 1 (catalog), 2 (page tree) and 3 (font) are written last
// and first; each page is its content stream and its page object.
class MinimalPdf {
public:
    MinimalPdf(const QString& path, double width, double height) : m_file(path), m_width(width), m_height(height)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + path.toStdString());
        m_file.write("%PDF-1.4\n");
        m_offsets.resize(4, 0);
        object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    }

    // One text run, its baseline `y` points from the top of the page.
    void text(double x, double y, const QString& text)
    {
        m_content += "BT /F1 8.5 Tf ";
        m_content += QByteArray::number(x, 'f', 2) + ' ' + QByteArray::number(m_height - y, 'f', 2) + " Td (";
        for (QChar c : text) {
            const char b = c.unicode() < 256 ? char(c.unicode()) : '?';
            if (b == '(' || b == ')' || b == '\\') m_content += '\\';
            m_content += b;
        }
        m_content += ") Tj ET\n";
    }

    void endPage()
    {
        const int content = next();
        object(content, "<< /Length " + QByteArray::number(m_content.size()) + " >>\nstream\n" + m_content + "endstream");
        m_content.clear();
        const int page = next();
        object(page, "<< /Type /Page /Parent 2 0 R /Contents " + QByteArray::number(content) +
                         " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
        m_pages << QByteArray::number(page) + " 0 R";
    }

    void finish()
    {
        if (!m_content.isEmpty() || m_pages.isEmpty()) endPage();
        object(2, "<< /Type /Pages /Count " + QByteArray::number(m_pages.size()) + " /MediaBox [0 0 " + QByteArray::number(m_width, 'f', 2) +
                      ' ' + QByteArray::number(m_height, 'f', 2) + "] /Kids [" + m_pages.join(' ') + "] >>");
        object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        const qint64 xref = m_file.pos();
        QByteArray tail = "xref\n0 " + QByteArray::number(m_offsets.size()) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < m_offsets.size(); ++i) tail += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
        tail += "trailer\n<< /Size " + QByteArray::number(m_offsets.size()) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        m_file.write(tail);
        m_file.close();
    }

private:
    int next()
    {
        m_offsets.push_back(0);
        return int(m_offsets.size()) - 1;
    }

    void object(int number, const QByteArray& body)
    {
        m_offsets[size_t(number)] = m_file.pos();
        m_file.write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
    }

    QFile m_file;
    double m_width, m_height;
    std::vector<qint64> m_offsets;
    QByteArrayList m_pages;
    QByteArray m_content;
};

} // namespace

void barePdf(const Env& env, const QString& sql, const QVariantList& values, const QString& file)
{
    QSqlQuery& q = bare::prepared(env.qt(), sql);
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    // A4 with 12 mm margins, the stock listing's page header and its line of 8.5 points; the cells
    // where its columns stand.
    const double width = 595.28, height = 841.89, margin = 34.0, line = 12.4, top = margin + 5 * line, bottom = height - margin - 2 * line;
    MinimalPdf pdf(QDir(env.workFolder).filePath(file), width, height);
    const int columns = q.record().count();
    const double cell = (width - 2 * margin) / std::max(1, columns);
    double y = top;
    while (q.next()) {
        if (y + line > bottom) {
            pdf.endPage();
            y = top;
        }
        for (int c = 0; c < columns; ++c) pdf.text(margin + c * cell, y + line - 3, q.value(c).toString());
        y += line;
    }
    q.finish();
    pdf.finish();
}

} // namespace bench
