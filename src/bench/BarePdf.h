#pragma once
// The floor of the stock listing to PDF: the listing's rows read, its groups and totals added up
// and its values formatted as the printed listing shows them, and its pages written by the least
// PDF writer a careful engineer would write, the bench's own: the texts of the listing's font
// family as TrueType subsets (glyph numbers kept, only the glyphs used carried), one text run per
// cell, the page contents compressed. Never used by the program.
#include "Bench.h"

namespace bench {

// Writes the stock listing of `location` to `file` in the work folder, read with `sql` (the
// listing's rows, the location bound as the only value).
void bareStockListingPdf(const Env& env, const QString& sql, const QString& location, const QString& file);

// The first difference between the texts of two PDF files as `pdftotext -raw` reads them (each
// page's texts in the order they are drawn, a line break where the baseline moves, a space where
// a gap stands), the printing date and time of the page footers aside; empty when they read the
// same.
QString pdfTextDifference(const QString& first, const QString& second);

} // namespace bench
