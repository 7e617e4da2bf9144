#pragma once
// GoogleTest shows a failed comparison of texts as the quoted text, not as bytes.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
