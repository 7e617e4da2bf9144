#pragma once
// Date boxes take typing as people type dates: a click into a part of the date (month, day, year,
// hour ...) selects that whole part, so the digits typed replace it; without this the digits go
// in after the part's text and are refused until the part is double-clicked. One filter on the
// application serves every date box; the window base installs it.
class QDateTimeEdit;
class QDateTime;

namespace ui {

void installDateTyping();

// The date and time a box held when it last got the focus (its present value before it ever had
// it): what a refused entry goes back to.
QDateTime dateOnEntry(const QDateTimeEdit* box);

} // namespace ui
