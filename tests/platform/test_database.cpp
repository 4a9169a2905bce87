#include "TestEnv.h"

#include "app/Schema.h"
#include "platform/Database.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace wc;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test::freshDir();
        db.setDatabaseFile(dir->filePath(QStringLiteral("t.rsd")));
        ASSERT_TRUE(db.createDatabaseFile());
        ASSERT_TRUE(Schema::createMissingTables(db));
    }
    std::unique_ptr<QTemporaryDir> dir;
    Database db;
};

TEST_F(DatabaseTest, FieldsAreFoundRegardlessOfCase)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (itemID, Company) VALUES (?, ?)"),
                           {QStringLiteral("A-1"), QStringLiteral("Acme")}));
    RecordSet rs = db.select(QStringLiteral("SELECT * FROM Customers"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.field(QStringLiteral("ItemID")).stringValue(), QStringLiteral("A-1"));
    EXPECT_EQ(rs.field(QStringLiteral("company")).stringValue(), QStringLiteral("Acme"));
    EXPECT_EQ(rs.field(QStringLiteral("ID")).stringValue(), QStringLiteral("1"));
}

TEST_F(DatabaseTest, MissingValuesReadAsEmptyZeroFalse)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('x')")));
    RecordSet rs = db.select(QStringLiteral("SELECT * FROM Customers"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.field(QStringLiteral("invoice")).stringValue(), QString());
    EXPECT_EQ(rs.field(QStringLiteral("salestatus")).integerValue(), 0);
    EXPECT_FALSE(rs.field(QStringLiteral("taxshipping")).booleanValue());
    EXPECT_EQ(rs.field(QStringLiteral("nosuchcolumn")).stringValue(), QString());
}

TEST_F(DatabaseTest, PaddedIdTextFindsTheRowAndDigitTextReadsAsInteger)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (prioritymenu) VALUES (?)"), {QStringLiteral("3")}));
    RecordSet rs = db.select(QStringLiteral("SELECT * FROM Customers WHERE ID = ?"), {QStringLiteral("00012")});
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.field(QStringLiteral("ID")).integerValue(), 12);
    EXPECT_EQ(rs.field(QStringLiteral("prioritymenu")).integerValue(), 3);
}

TEST_F(DatabaseTest, QuotesAndWildcardsInParametersAreData)
{
    const QString evil = QStringLiteral("O'Brien'); DROP TABLE Customers; --");
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES (?)"), {evil}));
    RecordSet rs = db.select(QStringLiteral("SELECT Company FROM Customers WHERE Company = ?"), {evil});
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.idxField(1).stringValue(), evil);
    EXPECT_TRUE(db.hasTable(QStringLiteral("Customers")));
}

TEST_F(DatabaseTest, ErrorCodeAndMessageFollowAFailedStatement)
{
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT * FROM NoSuchTable")));
    EXPECT_TRUE(db.error());
    EXPECT_EQ(db.errorCode(), 1);
    EXPECT_TRUE(db.errorMessage().contains(QStringLiteral("NoSuchTable")));
    EXPECT_TRUE(db.execute(QStringLiteral("SELECT 1")));
    EXPECT_FALSE(db.error());
}

TEST_F(DatabaseTest, CommitAndRollbackWithoutTransactionAreHarmless)
{
    EXPECT_TRUE(db.commit());
    EXPECT_TRUE(db.rollback());
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(DatabaseTest, RollbackUndoesAndKeepsTheFailedStatementsError)
{
    ASSERT_TRUE(db.begin());
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('a')")));
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO Nowhere VALUES (1)")));
    const int code = db.errorCode();
    EXPECT_TRUE(db.rollback());
    EXPECT_EQ(db.errorCode(), code);
    EXPECT_FALSE(db.inTransaction());
    RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM Customers"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 0);
}

TEST_F(DatabaseTest, LastInsertIdIsTheNewRowsId)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('a')")));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('b')")));
    EXPECT_EQ(db.lastInsertId(), 2);
}

TEST_F(DatabaseTest, WrongParameterCountIsAnError)
{
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES (?)")));
    EXPECT_TRUE(db.error());
}

TEST(DatabaseOpen, ConnectRefusesAFileThatIsNotADatabase)
{
    auto dir = test::freshDir();
    const QString path = dir->filePath(QStringLiteral("notes.rsd"));
    const QByteArray bytes("This is a shopping list, not a database.\n");
    ASSERT_TRUE(test::writeFile(path, bytes));
    Database db;
    db.setDatabaseFile(path);
    EXPECT_FALSE(db.connect());
    EXPECT_EQ(db.errorCode(), 26);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(test::readFile(path), bytes);
}

TEST(DatabaseOpen, ConnectRefusesAMissingFileWithoutMakingIt)
{
    auto dir = test::freshDir();
    const QString path = dir->filePath(QStringLiteral("missing.rsd"));
    Database db;
    db.setDatabaseFile(path);
    EXPECT_FALSE(db.connect());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
