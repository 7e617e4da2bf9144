#pragma once
// The yardstick of the PDF cases: the least a program must do to put a listing's rows on PDF pages.
// A minimal PDF file of the bench's own (the standard Helvetica, not embedded; one text run per
// cell; no compression), never used by the program.
#include "Bench.h"

namespace bench {

// Reads the rows of a statement (values bound by position) and writes them as pages of lines of the
// stock listing's height and columns, one text run per cell, to `file` in the work folder.
void barePdf(const Env& env, const QString& sql, const QVariantList& values, const QString& file);

} // namespace bench
