#pragma once
// The exports of a report. Each throws AppError (kOutputError) when the file cannot be written.
#include <QString>

namespace report {

class Report;
struct Document;

// The pages as a PDF file: texts as runs of glyphs of the embedded (subset) fonts, readable as text.
void writePdf(Report& report, const QString& path);
void writePdf(const Document& doc, const QString& path);
// A workbook with one row per detail line and a column per field: the group fields first, then
// the columns; numbers as numbers, dates as dates.
void writeExcel(Report& report, const QString& path);
// The report as a Rich Text document: page header and footer, text lines, tables of columns.
void writeRichText(Report& report, const QString& path);
// Plain text, CRLF lines: the page header once, the report header, the column headings and the
// detail lines in fixed columns (a column of W millimetres takes W characters, the last one blank).
void writeText(Report& report, const QString& path);

} // namespace report
