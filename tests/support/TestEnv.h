#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\", ";
    *os << '}';
}

namespace wc::test {

// The temporary home every test program runs in: HOME and the XDG folders point
// inside it, so no test touches a user's real files.
QString homeDir();

// A fresh, empty folder for one test.
std::unique_ptr<QTemporaryDir> freshDir();

// The source tree's pictures folder.
QString sourcePicturesDir();

// Runs `pdftotext -layout` on a PDF and returns its text (empty on failure).
QString pdfText(const QString& pdfPath);

// Writes bytes to a file, making its folder.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Sets the time of last change of `path` to `seconds` ago: of a link itself, not of
// what it leads to.
bool setChangedAgo(const QString& path, qint64 seconds);

} // namespace wc::test
