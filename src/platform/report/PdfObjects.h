#pragma once
#include "report/PdfBytes.h"

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <vector>

namespace report::pdf {

// The numbered objects of the file, each written once; the cross-reference table at the end.
class PdfObjects {
public:
    explicit PdfObjects(QFile& file) : m_file(file) {}

    int reserve()
    {
        m_offsets.push_back(0);
        return int(m_offsets.size()) - 1;
    }

    void object(int number, const QByteArray& body)
    {
        begin(number);
        m_buffer += body;
        m_buffer += "\nendobj\n";
        write();
    }

    // A stream, compressed; `entries` go into its dictionary beside its length. Page content takes
    // the fastest level: a long listing's file stays a fifth of its plain size for a few percent
    // of the export's time.
    void stream(int number, const QByteArray& entries, const QByteArray& data, int level = 6)
    {
        const QByteArray packed = qCompress(data, level).mid(4);   // a zlib stream behind Qt's four bytes of length
        begin(number);
        m_buffer += "<< /Length ";
        appendInt(m_buffer, packed.size());
        m_buffer += " /Filter /FlateDecode ";
        m_buffer += entries;
        m_buffer += " >>\nstream\n";
        m_buffer += packed;
        m_buffer += "\nendstream\nendobj\n";
        write();
    }

    void header()
    {
        m_buffer += "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
        write();
    }

    void trailer(int root, int info)
    {
        const qint64 xref = m_position;
        m_buffer += "xref\n0 ";
        appendInt(m_buffer, qint64(m_offsets.size()));
        m_buffer += "\n0000000000 65535 f \n";
        for (size_t i = 1; i < m_offsets.size(); ++i) {
            char line[21];
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(m_offsets[i]));
            m_buffer.append(line, 20);
        }
        m_buffer += "trailer\n<< /Size ";
        appendInt(m_buffer, qint64(m_offsets.size()));
        m_buffer += " /Root " + QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n";
        appendInt(m_buffer, xref);
        m_buffer += "\n%%EOF\n";
        write();
    }

private:
    void begin(int number)
    {
        m_offsets[size_t(number)] = m_position;
        appendInt(m_buffer, number);
        m_buffer += " 0 obj\n";
    }
    void write()
    {
        m_file.write(m_buffer);
        m_position += m_buffer.size();
        m_buffer.resize(0);
    }

    QFile& m_file;
    qint64 m_position = 0;
    std::vector<qint64> m_offsets{0};
    QByteArray m_buffer;
};

} // namespace report::pdf
