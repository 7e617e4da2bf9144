/*
 * Each read or write of a setting opens its own QSettings object, so no value is kept here and the
 * write counter is the only state shared between calls. GetSetting and SaveSetting put their group
 * before the key and pass on to setting and setSetting. The path functions build on the user's
 * standard folders and create the folder they need, except programFolder, which only looks it up.
 */
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>

namespace platform {

namespace {
std::atomic<quint64> g_settingsWrites{0};
} // namespace

std::unique_ptr<QSettings> settings()
{
    // Read again at each call; a variable that is set but empty counts as not set.
    const QByteArray file = qgetenv("INVENTORY_SETTINGS_FILE");
    if (!file.isEmpty())
        return std::make_unique<QSettings>(QString::fromLocal8Bit(file), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Inventory"), QStringLiteral("Inventory"));
}

QVariant GetSetting(const QString& key, const QVariant& defaultValue)
{
    return setting(QStringLiteral("Settings/") + key, defaultValue);
}

void SaveSetting(const QString& key, const QVariant& value)
{
    setSetting(QStringLiteral("Settings/") + key, value);
}

QVariant setting(const QString& groupAndKey, const QVariant& defaultValue)
{
    return settings()->value(groupAndKey, defaultValue);
}

void setSetting(const QString& groupAndKey, const QVariant& value)
{
    auto s = settings();
    // The file holds the password cipher's key: it is made readable by its owner only before
    // anything is written into it (a rewrite keeps the permissions of the file it replaces).
    const QString file = s->fileName();
    // Made empty here, as QSettings would otherwise create the file itself while writing the
    // value.
    if (!QFile::exists(file)) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    s->setValue(groupAndKey, value);
    // Written out before the count moves, so a reader that sees the new count reads the new value.
    s->sync();
    ++g_settingsWrites;
}

quint64 settingsWrites()
{
    return g_settingsWrites;
}

QString dataFolder()
{
    QString dir = setting(QStringLiteral("Paths/DataFolder")).toString();
    if (dir.isEmpty()) {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty()) docs = QDir::homePath();
        dir = QDir(docs).filePath(QStringLiteral("Inventory"));
    }
    QDir().mkpath(dir);
    return dir;
}

QString defaultDatabasePath()
{
    // This location carries no application name, so the folder is added; the database file itself
    // is not created.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath();
    const QString dir = QDir(base).filePath(QStringLiteral("Inventory"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("inventory.db"));
}

QString programFolder()
{
    // applicationDirPath() needs the application object; without one the working directory stands
    // in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

} // namespace platform
