#pragma once
// Workstation settings: QSettings of the application "Inventory". The window settings lie in
// the group "Settings"; the login keeps where the database is in its own group "Login".
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace platform {

// The settings store. INVENTORY_SETTINGS_FILE, when set, names an INI file to use instead
// (tests and a portable installation).
std::unique_ptr<QSettings> settings();

// GetSetting / SaveSetting of section "Settings".
QVariant GetSetting(const QString& key, const QVariant& defaultValue = QVariant());
void SaveSetting(const QString& key, const QVariant& value);

// Counts the writes through SaveSetting and setSetting in this process. A reader that keeps a
// value it read (a poll every few seconds) reads the store again when this has moved, or when the
// file shows a write by another process (a second instance of the program).
quint64 settingsWrites();

// A value of another group (for example "Login/Engine").
QVariant setting(const QString& groupAndKey, const QVariant& defaultValue = QVariant());
void setSetting(const QString& groupAndKey, const QVariant& value);

// Where the program writes (PDF files, exported documents, the health department's file):
// setting "Paths/DataFolder", by default "Inventory" in the user's documents. Created on demand.
QString dataFolder();
// Where the embedded database lives by default.
QString defaultDatabasePath();
// The program folder (templates, pictures).
QString programFolder();

} // namespace platform
