#pragma once
// Statement texts built once per thread for each shape of a set write (a table and its columns)
// and used again: a posting writes its card and stock rows by the same few lists again and again.
#include <QList>
#include <QtGlobal>

namespace db {

// The kept text `same` recognises, else the one `make` builds, kept among the thread's last 32
// (`kept` is the caller's thread_local list). Build only from names that passed checkedIdentifier().
template <typename Text, typename Same, typename Make>
Text& builtText(QList<Text>& kept, Same same, Make make)
{
    for (Text& t : kept)
        if (same(t)) return t;
    constexpr qsizetype kTexts = 32;
    if (kept.size() >= kTexts) kept.removeFirst();
    kept.append(make());
    return kept.last();
}

} // namespace db
