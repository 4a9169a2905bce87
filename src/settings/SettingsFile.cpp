#include "settings/SettingsFile.h"

#include "platform/Money.h"
#include "platform/SafeFile.h"
#include "settings/SettingsLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace wc {

namespace SettingsFiles {

QString settingsPath(const QString& folder) { return folder + QStringLiteral("/WorkcardEmailSettings"); }

QString counterPath(const QString& folder) { return folder + QStringLiteral("/WK_Increment"); }


bool readWhole(const QString& path, QByteArray* content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool writeWhole(const QString& path, const QByteArray& content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return SafeFile::writeFile(path, content) == SafeFile::Error::None;
}

bool canWrite(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.cancelWriting();
    return true;
}

QString fileLine(const QString& line)
{
    if (SettingsLine::field(line, SettingsLine::Password).isEmpty())
        return line;
    return SettingsLine::withField(line, SettingsLine::Password, QString());
}

} // namespace SettingsFiles

SettingsKeeper::LoadResult SettingsKeeper::load() const
{
    const QString path = SettingsFiles::settingsPath(folder);
    if (!QFileInfo::exists(path))
        return LoadResult::NoFile;
    QByteArray content;
    if (!SettingsFiles::readWhole(path, &content))
        return LoadResult::Unreadable;

    const QString line = QString::fromUtf8(content);
    setLine(line);
    if (line.isEmpty() || !credentials)
        return LoadResult::Loaded;

    const QString password = SettingsLine::field(line, SettingsLine::Password);
    if (password.isEmpty()) {
        auto current = currentLine;
        auto set = setLine;
        credentials->read(context, [current, set, line](CredentialStore::Outcome outcome, const QString& stored) {
            // An OK in the meantime has put newer settings in force: they stay.
            if (outcome == CredentialStore::Outcome::Done && !stored.isEmpty() && current() == line)
                set(SettingsLine::withField(line, SettingsLine::Password, stored));
        });
    } else {
        // A file from before the password moved to the store: the password goes there,
        // and only once it is safely there is the file rewritten without it (and only
        // when no OK has rewritten the file meanwhile).
        credentials->write(password, context, [path, content, line](CredentialStore::Outcome outcome) {
            if (outcome != CredentialStore::Outcome::Done)
                return;
            QByteArray now;
            if (SettingsFiles::readWhole(path, &now) && now == content)
                SettingsFiles::writeWhole(path, SettingsFiles::fileLine(line).toUtf8());
        });
    }
    return LoadResult::Loaded;
}

void SettingsKeeper::store(const QString& line, std::function<void()> passwordNotKept) const
{
    setLine(line);
    // A file that cannot be written is passed over: the new line is in force anyway.
    SettingsFiles::writeWhole(SettingsFiles::settingsPath(folder), SettingsFiles::fileLine(line).toUtf8());

    const QString password = SettingsLine::field(line, SettingsLine::Password);
    if (!credentials) {
        if (!password.isEmpty() && passwordNotKept)
            passwordNotKept();
        return;
    }
    if (password.isEmpty()) {
        credentials->remove(context, [](CredentialStore::Outcome) {});
        return;
    }
    credentials->write(password, context, [passwordNotKept](CredentialStore::Outcome outcome) {
        if (outcome != CredentialStore::Outcome::Done && passwordNotKept)
            passwordNotKept();
    });
}

} // namespace wc
