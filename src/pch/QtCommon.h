// Precompiled for every library and test program (see the build files): the standard and Qt headers
// nearly every source includes. Standard and Qt headers only, never a project header, so it fits every
// layer. Sources still include what they use; this header only speeds the build. Kept small on
// purpose: GCC reads the whole precompiled header for every source, so a header only some sources
// need costs the others more than it saves.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
