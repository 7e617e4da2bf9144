#pragma once
// Server procedure of the saying of the day.
#include "db/Connection.h"

// One row with the fields Saying, Saying2 and verse: the saying picked for today (the sayings
// taken in turn, one a day); no row when there is none.
db::Rows sp_Inv_GetSayingOfTheDay(db::Connection& c);
