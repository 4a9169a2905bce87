#pragma once

#include "app/SettingsStore.h"
#include "platform/CredentialStore.h"
#include "platform/SafeFile.h"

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

// The largest settings or counter file read. Both hold one short line; a larger file
// is not one of ours (or is damaged) and reading it whole would stall the start.
constexpr qint64 kMaxFileSize = 64 * 1024;

enum class ReadResult { Read, Missing, Unreadable, TooLarge };
// The whole content of a file of at most kMaxFileSize bytes; a larger file is not read.
// Unreadable: something is there that can't be read (a folder, no right to read it, a
// failure part way) or the path leads to a protected file (the open database or one of
// its companion files, by any path, there at the moment or not: it is never taken for
// one of these files); `why` then receives the reason.
ReadResult read(const QString& path, QByteArray* content, QString* why = nullptr);
// The same; false for anything but ReadResult::Read.
bool readWhole(const QString& path, QByteArray* content);

// Writes `content` as the whole file, making its folder when needed. The old file is
// replaced only once the new content is completely on disk; on any failure, a protected
// target (the open database) among them, it stays as it was, false is returned, `why`
// receives the reason and `error` the kind (SafeFile::Error::Protected for a protected
// target). Every file of the settings is written here.
bool writeWhole(const QString& path, const QByteArray& content, QString* why = nullptr,
                SafeFile::Error* error = nullptr);

// True when the file can be created or replaced (tried and left untouched), its folder
// made when needed; never for a protected file. When not, `error` and `why` receive
// the kind and the reason, as for writeWhole().
bool canWrite(const QString& path, SafeFile::Error* error = nullptr, QString* why = nullptr);

// The line as the settings file holds it: field 3 (the password) left empty, the
// commas around it kept.
QString fileLine(const QString& line);

// The older settings file "WorkcardSettings" of `folder`, read whole into the settings
// in force when it can be read (nothing calls this but the main window's
// emailsettingsmethod()).
void readOlderFile(const QString& folder, SettingsStore& inForce);

} // namespace SettingsFiles

// Loads and stores the settings line: the line in force (read and set through the two
// functions, and what is known of its password through the other two, which may be
// left empty), the settings file in `folder` and the password entry of `credentials`.
// Answers of the store arrive later, through the event loop; they are dropped once
// `context` is gone. bindTo() binds the four functions to the settings in force.
struct SettingsKeeper {
    QString folder;
    CredentialStore* credentials = nullptr;
    QPointer<QObject> context;
    std::function<QString()> currentLine;
    std::function<void(const QString&)> setLine;
    std::function<SettingsStore::Password()> passwordState;
    std::function<void(SettingsStore::Password)> setPasswordState;
    // Whether the settings file is to be left as it is for the rest of the run, and
    // the way to say so (may be left empty: the file is then always written).
    std::function<bool()> fileKept;
    std::function<void()> keepFile;

    void bindTo(SettingsStore& inForce);

    enum class LoadResult { NoFile, Unreadable, TooLarge, Loaded };

    // At start-up: the file's whole content becomes the line in force. A line whose
    // password field is empty gets the stored password once the store answers, unless
    // the password became known otherwise meanwhile (typed, or emptied on purpose) or
    // the line in force has no settings; until then the password is not known yet. A
    // file still holding a password keeps it in force, moves it into the store and,
    // once the store has it, is rewritten without it. A missing, unreadable or too
    // large file (over kMaxFileSize) changes nothing; an unreadable one (`why` receives
    // the reason) is kept as it is for the rest of the run: what it holds is unknown.
    // Nothing is reported here.
    LoadResult load(QString* why = nullptr) const;

    // Whether the password field of a line being stored was edited by the user: only
    // then does the credential store's entry change.
    enum class PasswordEdit { Edited, Untouched };

    // At the OK of a settings window: the line is put in force and the file is written
    // with an empty password field; false when the file could not be written or is
    // kept as it is for this run (the old file stays as it was; the new line is in
    // force anyway), with the reason in `whyNotWritten`. With an edited password the
    // password replaces the store's entry (an empty password removes it); an untouched
    // one leaves the store as it is, except a password that the settings file still
    // holds (an older file's): the file keeps it until the store has taken it, and it is
    // rewritten without it only then. When an edited password could not be put into the
    // store, `passwordNotKept` runs later on the GUI thread.
    bool store(const QString& line, PasswordEdit edit, std::function<void()> passwordNotKept,
               QString* whyNotWritten = nullptr) const;
    // The same with the password edited.
    bool store(const QString& line, std::function<void()> passwordNotKept) const;

    // Why store() did not write a file that is kept for this run.
    static QString keptFileReason();
};

} // namespace wc
