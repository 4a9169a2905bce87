#include "settings/SettingsFile.h"

#include "app/SettingsLine.h"
#include "platform/SafeFile.h"

#include <QFile>

namespace wc {

namespace SettingsFiles {

QString settingsPath(const QString& folder) { return folder + QStringLiteral("/WorkcardEmailSettings"); }

QString counterPath(const QString& folder) { return folder + QStringLiteral("/WK_Increment"); }


ReadResult read(const QString& path, QByteArray* content, QString* why)
{
    const auto unreadable = [why](const QString& reason) {
        if (why)
            *why = reason;
        return ReadResult::Unreadable;
    };
    // The open database and its companions are never one of the settings' files,
    // whatever path leads to them: the name is looked at first (a companion may not be
    // there at the moment), then the file opened.
    QString reason;
    if (SafeFile::isProtected(path, &reason))
        return unreadable(reason);
    QFile file(path);
    switch (SafeFile::openToRead(file, &reason)) {
    case SafeFile::Error::None:
        break;
    case SafeFile::Error::Missing:
        return ReadResult::Missing;
    default:
        return unreadable(reason);
    }
    if (SafeFile::isProtected(SafeFile::stampOf(file), &reason))
        return unreadable(reason);
    // One byte more than allowed tells a file that is too large, whatever its size
    // says (a file that grows meanwhile, a device).
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    if (bytes.size() > kMaxFileSize)
        return ReadResult::TooLarge;
    *content = bytes;
    return ReadResult::Read;
}

bool readWhole(const QString& path, QByteArray* content) { return read(path, content) == ReadResult::Read; }

namespace {

// Makes the folder of `path`; false, with the reason and kind, when it can't be made.
bool makeFolder(const QString& path, QString* why, SafeFile::Error* error)
{
    if (SafeFile::makeFolderOf(path, why))
        return true;
    if (error)
        *error = SafeFile::Error::Open;
    return false;
}

} // namespace

bool writeWhole(const QString& path, const QByteArray& content, QString* why, SafeFile::Error* error)
{
    if (!makeFolder(path, why, error))
        return false;
    const SafeFile::Error written = SafeFile::writeFile(path, content, why);
    if (error)
        *error = written;
    return written == SafeFile::Error::None;
}

bool canWrite(const QString& path, SafeFile::Error* error, QString* why)
{
    if (!makeFolder(path, why, error))
        return false;
    // The writer's own start decides (a protected target, a folder at the name, a
    // folder that can't be written to); giving up leaves the file as it was.
    SafeFile::Writer trial(path);
    const bool opened = trial.open();
    if (error)
        *error = trial.error();
    if (why)
        *why = trial.errorString();
    trial.cancel();
    return opened;
}

QString fileLine(const QString& line)
{
    if (SettingsLine::field(line, SettingsLine::Password).isEmpty())
        return line;
    return SettingsLine::withField(line, SettingsLine::Password, QString());
}

void readOlderFile(const QString& folder, SettingsStore& inForce)
{
    QByteArray content;
    if (readWhole(folder + QStringLiteral("/WorkcardSettings"), &content))
        inForce.setLine(QString::fromUtf8(content));
}

} // namespace SettingsFiles

namespace {

// An older file's password goes into the store; only once the store holds it is the
// file rewritten without it, and only when nothing has rewritten the file since it held
// `content`.
void movePasswordToStore(CredentialStore& credentials, QObject* context, const QString& path,
                         const QByteArray& content, const QString& password)
{
    credentials.write(password, context, [path, content](CredentialStore::Outcome outcome) {
        if (outcome != CredentialStore::Outcome::Done)
            return;
        QByteArray now;
        if (SettingsFiles::readWhole(path, &now) && now == content)
            SettingsFiles::writeWhole(path, SettingsFiles::fileLine(QString::fromUtf8(content)).toUtf8());
    });
}

} // namespace

void SettingsKeeper::bindTo(SettingsStore& inForce)
{
    QPointer<SettingsStore> s(&inForce);
    currentLine = [s] { return s ? s->line() : QString(); };
    setLine = [s](const QString& line) {
        if (s)
            s->setLine(line);
    };
    passwordState = [s] { return s ? s->password() : SettingsStore::Password::NotKnownYet; };
    setPasswordState = [s](SettingsStore::Password state) {
        if (s)
            s->setPassword(state);
    };
    fileKept = [s] { return s && s->fileKept(); };
    keepFile = [s] {
        if (s)
            s->keepFile();
    };
}

SettingsKeeper::LoadResult SettingsKeeper::load(QString* why) const
{
    const QString path = SettingsFiles::settingsPath(folder);
    QByteArray content;
    switch (SettingsFiles::read(path, &content, why)) {
    case SettingsFiles::ReadResult::Missing:
        return LoadResult::NoFile;
    case SettingsFiles::ReadResult::Unreadable:
        // Whatever the file holds, an OK must not replace it with settings typed anew.
        if (keepFile)
            keepFile();
        return LoadResult::Unreadable;
    case SettingsFiles::ReadResult::TooLarge:
        return LoadResult::TooLarge;
    case SettingsFiles::ReadResult::Read:
        break;
    }

    using Password = SettingsStore::Password;
    const auto setState = [this](Password state) {
        if (setPasswordState)
            setPasswordState(state);
    };
    const QString line = QString::fromUtf8(content);
    setLine(line);
    const QString password = SettingsLine::field(line, SettingsLine::Password);
    if (!password.isEmpty())
        setState(Password::Known);
    else if (line.isEmpty() || !credentials)
        setState(Password::None);
    else
        setState(Password::NotKnownYet);
    if (line.isEmpty() || !credentials)
        return LoadResult::Loaded;

    if (password.isEmpty()) {
        auto current = currentLine;
        auto set = setLine;
        auto state = passwordState;
        auto setStateLater = setPasswordState;
        credentials->read(context, [current, set, state, setStateLater](CredentialStore::Outcome outcome,
                                                                        const QString& stored) {
            // Typed or emptied in the meantime: the user's word stands.
            if (state && state() != Password::NotKnownYet)
                return;
            const QString now = current();
            if (outcome == CredentialStore::Outcome::Done && !stored.isEmpty()) {
                // Into the line in force, whatever else an OK changed meanwhile; a
                // line that has a password of its own, or no settings at all, keeps it.
                if (now.isEmpty() || !SettingsLine::field(now, SettingsLine::Password).isEmpty())
                    return;
                set(SettingsLine::withField(now, SettingsLine::Password, stored));
                if (setStateLater)
                    setStateLater(Password::Known);
            } else if (outcome != CredentialStore::Outcome::Unavailable) {
                // The store answered and holds none.
                if (setStateLater)
                    setStateLater(Password::None);
            }
            // No answer: still not known.
        });
    } else {
        // A file from before the password moved to the store.
        movePasswordToStore(*credentials, context, path, content, password);
    }
    return LoadResult::Loaded;
}

QString SettingsKeeper::keptFileReason()
{
    return QStringLiteral("It could not be read when Workcard started, so Workcard will not change it until you quit.");
}

bool SettingsKeeper::store(const QString& line, std::function<void()> passwordNotKept) const
{
    return store(line, PasswordEdit::Edited, std::move(passwordNotKept));
}

bool SettingsKeeper::store(const QString& line, PasswordEdit edit, std::function<void()> passwordNotKept,
                           QString* whyNotWritten) const
{
    setLine(line);
    const QString path = SettingsFiles::settingsPath(folder);
    const QString password = SettingsLine::field(line, SettingsLine::Password);

    // An untouched password that the file itself still holds (an older file's, which
    // no store has confirmed taking yet) stays in the file: written without it, the
    // file would lose the only lasting copy.
    bool passwordStaysInFile = false;
    if (edit == PasswordEdit::Untouched && !password.isEmpty()) {
        QByteArray now;
        passwordStaysInFile = SettingsFiles::readWhole(path, &now)
            && SettingsLine::field(QString::fromUtf8(now), SettingsLine::Password) == password;
    }
    const QByteArray content = (passwordStaysInFile ? line : SettingsFiles::fileLine(line)).toUtf8();

    // The new line is in force even when the file is not written; the caller tells.
    bool written = false;
    if (fileKept && fileKept()) {
        if (whyNotWritten)
            *whyNotWritten = keptFileReason();
    } else {
        written = SettingsFiles::writeWhole(path, content, whyNotWritten);
    }

    // A password field the user did not touch never changes what the store holds: it
    // may show nothing only because the store has not answered yet.
    if (edit == PasswordEdit::Untouched) {
        if (passwordStaysInFile && written && credentials)
            movePasswordToStore(*credentials, context, path, content, password);
        return written;
    }

    if (setPasswordState)
        setPasswordState(password.isEmpty() ? SettingsStore::Password::None : SettingsStore::Password::Known);
    if (!credentials) {
        if (!password.isEmpty() && passwordNotKept)
            passwordNotKept();
        return written;
    }
    if (password.isEmpty()) {
        credentials->remove(context, [](CredentialStore::Outcome) {});
        return written;
    }
    credentials->write(password, context, [passwordNotKept](CredentialStore::Outcome outcome) {
        if (outcome != CredentialStore::Outcome::Done && passwordNotKept)
            passwordNotKept();
    });
    return written;
}

} // namespace wc
