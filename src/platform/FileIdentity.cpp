#include "platform/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace wc {

namespace {

// The file a path leads to, symbolic links followed; false when there is none.
bool identify(const QString& path, struct stat& info)
{
    if (path.isEmpty())
        return false;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

bool isSameFile(const QString& a, const QString& b)
{
    struct stat first {}, second {};
    if (!identify(a, first) || !identify(b, second))
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace wc
