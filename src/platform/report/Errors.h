#pragma once
// Error numbers of the report engine. Every error is an AppError with one of these numbers and a
// description saying what failed.

namespace report {

constexpr long kFileNotFound = 53;        // "File not found: <path>"
constexpr long kTemplateError = 20515;    // "Report template <file>, line <n>: <what>"
constexpr long kDataError = 20599;        // "Failed to retrieve data from the database. ..."
constexpr long kOutputError = 20620;      // an export or a print that failed

} // namespace report
