#include "platform/FileIdentity.h"

#include "platform/SafeFile.h"

namespace wc {

bool isSameFile(const QString& a, const QString& b)
{
    // An empty path names no file: its stamp says so.
    return sameFile(SafeFile::stampOf(a), SafeFile::stampOf(b));
}

bool sameFile(const SafeFile::Stamp& a, const SafeFile::Stamp& b)
{
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

} // namespace wc
