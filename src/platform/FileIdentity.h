#pragma once

#include <QString>

namespace wc {

namespace SafeFile {
struct Stamp;
}

// True when both paths lead to one existing file: the same device and inode, so a
// hard link, a symbolic link or another spelling of the path is the same file too.
// A path that leads to no file (it does not exist yet, or can't be examined) is never
// the same as another.
bool isSameFile(const QString& a, const QString& b);

// The same for two stamps (SafeFile::stampOf()): both of an existing file, with the
// same device and inode.
bool sameFile(const SafeFile::Stamp& a, const SafeFile::Stamp& b);

} // namespace wc
