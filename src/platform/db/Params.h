#pragma once
// Statement values written with plain names, as the procedures bind them:
//     c.exec(sql, db::params({{"item", ItemID}, {"qty", 2}}));
#include "db/Connection.h"

#include <initializer_list>
#include <utility>

namespace db {

inline Params params(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    Params p;
    for (const auto& [name, value] : values) p.insert(QLatin1String(name), value);
    return p;
}

} // namespace db
