#pragma once

#include "platform/CredentialStore.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>

namespace wc {

// The files the settings keep in the preferences folder, and how the settings line
// travels between the line in force, the settings file and the credential store.
namespace SettingsFiles {

// "WorkcardEmailSettings" and "WK_Increment" in the given folder.
QString settingsPath(const QString& folder);
QString counterPath(const QString& folder);

// The whole content of a file; false when it is missing or cannot be opened.
bool readWhole(const QString& path, QByteArray* content);

// Writes `content` as the whole file, making its folder when needed. The old file is
// replaced only once the new content is completely on disk; on any failure it stays
// as it was and false is returned. Every file of the settings is written here.
bool writeWhole(const QString& path, const QByteArray& content);

// True when the file can be created or replaced (tried and left untouched).
bool canWrite(const QString& path);

// The line as the settings file holds it: field 3 (the password) left empty, the
// commas around it kept.
QString fileLine(const QString& line);

} // namespace SettingsFiles

// Loads and stores the settings line: the line in force (read and set through the two
// functions), the settings file in `folder` and the password entry of `credentials`.
// Answers of the store arrive later, through the event loop; they are dropped once
// `context` is gone.
struct SettingsKeeper {
    QString folder;
    CredentialStore* credentials = nullptr;
    QPointer<QObject> context;
    std::function<QString()> currentLine;
    std::function<void(const QString&)> setLine;

    enum class LoadResult { NoFile, Unreadable, Loaded };

    // At start-up: the file's whole content becomes the line in force. A line whose
    // password field is empty gets the stored password once the store answers (unless
    // the line was replaced meanwhile); a file still holding a password keeps it in
    // force, moves it into the store and, once the store has it, is rewritten without
    // it. A missing or unreadable file changes nothing. Nothing is ever reported.
    LoadResult load() const;

    // At the OK of a settings window: the line is put in force, the file is written
    // with an empty password field (silently skipped when that fails), and the
    // password replaces the store's entry (an empty password removes it). When a
    // password could not be put into the store, `passwordNotKept` runs later on the
    // GUI thread.
    void store(const QString& line, std::function<void()> passwordNotKept) const;
};

} // namespace wc
