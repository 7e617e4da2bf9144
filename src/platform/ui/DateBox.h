#pragma once
// Date boxes take typing as people type dates: a click into a part of the date (month, day, year,
// hour ...) selects that whole part, so the digits typed replace it. Digits fill the part under
// the caret or the selection (after Home, the first part) and a full part hands them on to the
// next, so "12012026" typed into the month gives 12/01/2026; a separator typed right after a part
// handed its digits on only closes that part, so "12/01/2026" gives the same. Typing that cannot be
// read from the part the caret is in ("12/15/2026" typed into the year) is read as a whole date from
// the first part, so a whole date typed from anywhere in the box gives that date. A part that would
// make the box name no date (a 13th month, the 30th of February) or only dates outside its range
// is refused with "<caption> must be a date from <min> to <max>." and the box goes back to the date
// it held before the digits began. One filter on the application serves every date box; the
// window base installs it.
class QDateTimeEdit;
class QDateTime;

namespace ui {

void installDateTyping();

// The date and time a box held when it last got the focus (its present value before it ever had
// it): what a refused entry goes back to.
QDateTime dateOnEntry(const QDateTimeEdit* box);

} // namespace ui
