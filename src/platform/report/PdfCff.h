#pragma once
// The PDF writer's subset of a CFF font program (the outlines of an OpenType font that has no
// TrueType glyphs).
#include <QByteArray>
#include <vector>

namespace report {

// The font program `cff` (an OpenType font's 'CFF ' table) cut down to the glyphs `kept` (their
// numbers in the file): glyph 0 and then each of them in that order, numbered anew from 1; every
// subroutine no kept glyph calls is emptied. A CID-keyed font's glyphs read as CIDs equal to their
// new numbers, so that a page names each glyph by its place in `kept` plus one, as it does in a
// name-keyed font. Empty when the program cannot be read.
QByteArray cffSubset(const QByteArray& cff, const std::vector<quint32>& kept);

} // namespace report
