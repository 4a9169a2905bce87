// Telling whether two paths lead to one file: by device and inode, whatever the
// spelling of the path or the links on the way.
#include "platform/FileIdentity.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace wc;

TEST(FileIdentity, SameFileByDeviceAndInode)
{
    auto dir = test::freshDir();
    const QString root = dir->path();
    const QString file = root + QStringLiteral("/file.rsd");
    ASSERT_TRUE(test::writeFile(file, "the bytes"));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(test::writeFile(root + QStringLiteral("/copy.rsd"), "the bytes"));
    ASSERT_TRUE(QFile::link(file, root + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/link"), root + QStringLiteral("/sub/link-to-link")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/gone"), root + QStringLiteral("/dangling")));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(root + QStringLiteral("/hard")).constData()),
              0);

    struct Case {
        const char* other; // relative to the folder; compared with file.rsd
        bool same;
    };
    const Case cases[] = {
        {"file.rsd", true},
        {"./file.rsd", true},
        {"sub/../file.rsd", true},
        {"link", true},             // a symbolic link to it
        {"sub/link-to-link", true}, // a link to that link
        {"hard", true},             // a hard link: another name of the same inode
        {"copy.rsd", false},        // the same bytes in another file
        {"missing.rsd", false},     // no file there yet
        {"dangling", false},        // a link that leads nowhere
        {"sub", false},             // a folder
        {"", false},
    };
    for (const Case& c : cases) {
        const QString other = *c.other ? root + QLatin1Char('/') + QLatin1String(c.other) : QString();
        EXPECT_EQ(isSameFile(other, file), c.same) << c.other;
        EXPECT_EQ(isSameFile(file, other), c.same) << c.other;
    }
    EXPECT_FALSE(isSameFile(QString(), QString()));
    EXPECT_FALSE(isSameFile(root + QStringLiteral("/missing.rsd"), root + QStringLiteral("/missing.rsd")));
}
