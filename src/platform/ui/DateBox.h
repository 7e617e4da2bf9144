#pragma once
// Date boxes take typing as people type dates: a click into a part of the date (month, day, year,
// hour ...) selects that whole part, so the digits typed replace it; without this the digits go
// in after the part's text and are refused until the part is double-clicked. A digit that would
// make the box name a whole date outside its range is refused with "<caption> must be a date from
// <min> to <max>." and the box keeps the date it holds. One filter on the application serves
// every date box; the window base installs it.
class QDateTimeEdit;
class QDateTime;

namespace ui {

void installDateTyping();

// The date and time a box held when it last got the focus (its present value before it ever had
// it): what a refused entry goes back to.
QDateTime dateOnEntry(const QDateTimeEdit* box);

} // namespace ui
