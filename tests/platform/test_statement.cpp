// The database wrapper's prepared statement and raw text access.
#include "platform/Database.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

using namespace wc;

namespace {
// Each test gets its own database file in a fresh temporary folder, holding one table t with a
// text column a and an integer column b.
class StatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = test::freshDir();
        db.setDatabaseFile(m_dir->path() + QStringLiteral("/s.rsd"));
        // Creating the file must succeed before the table can be made; an ASSERT failure here ends
        // SetUp and the test at that point.
        ASSERT_TRUE(db.createDatabaseFile());
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (a varchar, b integer)")));
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    Database db;
};
} // namespace

TEST_F(StatementTest, RunsManyTimesWithFreshValues)
{
    Statement st = db.prepareStatement(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"));
    ASSERT_TRUE(st.isValid());
    ASSERT_TRUE(st.bindText(1, QByteArrayView("caf\xC3\xA9")));
    ASSERT_TRUE(st.bindInteger(2, 7));
    ASSERT_TRUE(st.execute());
    // Values are cleared after each run: unbound ones are NULL.
    ASSERT_TRUE(st.bindText(1, QByteArrayView()));
    // Column a holds an empty but non-null text, and b was not bound since the clear, so this row
    // reads "text", "", "null", "".
    ASSERT_TRUE(st.execute());
    ASSERT_TRUE(st.bindNull(1));
    ASSERT_TRUE(st.bindInteger(2, 3));
    ASSERT_TRUE(st.execute());

    RecordSet rs = db.select(QStringLiteral("SELECT typeof(a), a, typeof(b), b FROM t ORDER BY rowid"));
    QStringList got;
    while (!rs.isEOF()) {
        // Fields are indexed from 1, and a NULL value gives an empty string, which is why the
        // expected rows have double spaces.
        got << QStringList{rs.idxField(1).stringValue(), rs.idxField(2).stringValue(), rs.idxField(3).stringValue(),
                           rs.idxField(4).stringValue()}
                   .join(u' ');
        rs.moveNext();
    }
    EXPECT_EQ(got, (QStringList{"text café integer 7", "text  null ", "null  integer 3"}));
}

TEST_F(StatementTest, ErrorsLandOnTheDatabase)
{
    Statement bad = db.prepareStatement(QStringLiteral("INSERT INTO missing VALUES (?)"));
    EXPECT_FALSE(bad.isValid());
    EXPECT_TRUE(db.error());
    EXPECT_TRUE(db.errorMessage().contains(QStringLiteral("missing")));

    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TRIGGER no BEFORE INSERT ON t WHEN NEW.a = 'no' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    Statement st = db.prepareStatement(QStringLiteral("INSERT INTO t (a) VALUES (?)"));
    ASSERT_TRUE(st.isValid());
    EXPECT_FALSE(db.error());
    st.bindText(1, "no");
    EXPECT_FALSE(st.execute());
    // 19 is SQLite's constraint error code, which RAISE(ABORT) reports, with the trigger's text as
    // the message.
    EXPECT_EQ(db.errorCode(), 19);
    EXPECT_EQ(db.errorMessage(), QStringLiteral("refused"));
    // The statement stays usable, and a good run clears the error.
    st.bindText(1, "yes");
    EXPECT_TRUE(st.execute());
    EXPECT_FALSE(db.error());
    // The statement has one parameter, so index 5 fails and sets the database's error.
    EXPECT_FALSE(st.bindText(5, "out of range"));
    EXPECT_TRUE(db.error());
}

TEST_F(StatementTest, Utf8TextOfARow)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?, 42), (NULL, NULL)"),
                           {QString(QChar(0xFEFF)) + QStringLiteral("mark")}));
    RecordSet rs = db.select(QStringLiteral("SELECT a, b FROM t ORDER BY rowid"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.utf8Text(1), QByteArrayView("\xEF\xBB\xBFmark")); // kept whole, leading mark included
    EXPECT_EQ(rs.utf8Text(2), QByteArrayView("42"));
    // Asking for a third column of a two-column row gives an empty view instead of failing.
    EXPECT_TRUE(rs.utf8Text(3).isEmpty());
    rs.moveNext();
    EXPECT_TRUE(rs.utf8Text(1).isEmpty());
    EXPECT_TRUE(rs.utf8Text(2).isEmpty());
}
