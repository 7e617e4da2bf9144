#pragma once
// The PDF writer's subset of a CFF font program (the outlines of an OpenType font that has no
// TrueType glyphs).
#include <QByteArray>
#include <vector>

namespace report {

// The font program `cff` (an OpenType font's 'CFF ' table) with only the glyphs marked in `keep`
// drawn: every other glyph's outline is emptied, and so is every subroutine no kept glyph calls.
// The glyphs keep their numbers, and a CID-keyed font is given CIDs equal to them, so that a
// page names a glyph by its number in the font file. Empty when the program cannot be read.
QByteArray cffSubset(const QByteArray& cff, const std::vector<bool>& keep);

} // namespace report
